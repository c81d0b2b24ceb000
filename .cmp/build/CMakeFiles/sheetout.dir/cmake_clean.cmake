file(REMOVE_RECURSE
  "libsheetout.pdb"
  "libsheetout.so"
  "libsheetout.so.0"
  "libsheetout.so.0.1.0"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sheetout.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
