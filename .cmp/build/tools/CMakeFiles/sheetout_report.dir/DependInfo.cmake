
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/usertrial/.cmp/src/tools/formula_command.cpp" "tools/CMakeFiles/sheetout_report.dir/formula_command.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/formula_command.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/json_fields.cpp" "tools/CMakeFiles/sheetout_report.dir/json_fields.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/json_fields.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/json_locate.cpp" "tools/CMakeFiles/sheetout_report.dir/json_locate.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/json_locate.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/progress.cpp" "tools/CMakeFiles/sheetout_report.dir/progress.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/progress.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/report_check.cpp" "tools/CMakeFiles/sheetout_report.dir/report_check.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/report_check.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/report_objects.cpp" "tools/CMakeFiles/sheetout_report.dir/report_objects.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/report_objects.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/report_reader.cpp" "tools/CMakeFiles/sheetout_report.dir/report_reader.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/report_reader.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/tools/report_render.cpp" "tools/CMakeFiles/sheetout_report.dir/report_render.cpp.o" "gcc" "tools/CMakeFiles/sheetout_report.dir/report_render.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/usertrial/.cmp/build/CMakeFiles/sheetout_core.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
