file(REMOVE_RECURSE
  "libsheetout_core.a"
  "libsheetout_core.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sheetout_core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
