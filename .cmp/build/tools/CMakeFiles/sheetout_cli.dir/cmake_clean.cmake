file(REMOVE_RECURSE
  "CMakeFiles/sheetout_cli.dir/sheetout.cpp.o"
  "CMakeFiles/sheetout_cli.dir/sheetout.cpp.o.d"
  "sheetout"
  "sheetout.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sheetout_cli.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
