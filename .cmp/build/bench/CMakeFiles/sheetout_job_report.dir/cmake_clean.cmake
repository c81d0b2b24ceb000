file(REMOVE_RECURSE
  "CMakeFiles/sheetout_job_report.dir/job_report.cpp.o"
  "CMakeFiles/sheetout_job_report.dir/job_report.cpp.o.d"
  "sheetout_job_report"
  "sheetout_job_report.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sheetout_job_report.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
