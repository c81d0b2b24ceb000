
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/usertrial/.cmp/src/bench/micro_compound_file.cpp" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_compound_file.cpp.o" "gcc" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_compound_file.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/bench/micro_formats.cpp" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_formats.cpp.o" "gcc" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_formats.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/bench/micro_layout.cpp" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_layout.cpp.o" "gcc" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_layout.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/bench/micro_rowblocks.cpp" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_rowblocks.cpp.o" "gcc" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_rowblocks.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/bench/micro_save.cpp" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_save.cpp.o" "gcc" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_save.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/bench/micro_sst.cpp" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_sst.cpp.o" "gcc" "bench/CMakeFiles/sheetout_micro_bench.dir/micro_sst.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/usertrial/.cmp/build/CMakeFiles/sheetout_core.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
