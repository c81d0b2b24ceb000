file(REMOVE_RECURSE
  "CMakeFiles/sheetout_micro_bench.dir/micro_compound_file.cpp.o"
  "CMakeFiles/sheetout_micro_bench.dir/micro_compound_file.cpp.o.d"
  "CMakeFiles/sheetout_micro_bench.dir/micro_formats.cpp.o"
  "CMakeFiles/sheetout_micro_bench.dir/micro_formats.cpp.o.d"
  "CMakeFiles/sheetout_micro_bench.dir/micro_layout.cpp.o"
  "CMakeFiles/sheetout_micro_bench.dir/micro_layout.cpp.o.d"
  "CMakeFiles/sheetout_micro_bench.dir/micro_rowblocks.cpp.o"
  "CMakeFiles/sheetout_micro_bench.dir/micro_rowblocks.cpp.o.d"
  "CMakeFiles/sheetout_micro_bench.dir/micro_save.cpp.o"
  "CMakeFiles/sheetout_micro_bench.dir/micro_save.cpp.o.d"
  "CMakeFiles/sheetout_micro_bench.dir/micro_sst.cpp.o"
  "CMakeFiles/sheetout_micro_bench.dir/micro_sst.cpp.o.d"
  "sheetout_micro_bench"
  "sheetout_micro_bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sheetout_micro_bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
