file(REMOVE_RECURSE
  "CMakeFiles/sheetout_report.dir/formula_command.cpp.o"
  "CMakeFiles/sheetout_report.dir/formula_command.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/json_fields.cpp.o"
  "CMakeFiles/sheetout_report.dir/json_fields.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/json_locate.cpp.o"
  "CMakeFiles/sheetout_report.dir/json_locate.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/progress.cpp.o"
  "CMakeFiles/sheetout_report.dir/progress.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/report_check.cpp.o"
  "CMakeFiles/sheetout_report.dir/report_check.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/report_objects.cpp.o"
  "CMakeFiles/sheetout_report.dir/report_objects.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/report_reader.cpp.o"
  "CMakeFiles/sheetout_report.dir/report_reader.cpp.o.d"
  "CMakeFiles/sheetout_report.dir/report_render.cpp.o"
  "CMakeFiles/sheetout_report.dir/report_render.cpp.o.d"
  "libsheetout_report.a"
  "libsheetout_report.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sheetout_report.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
