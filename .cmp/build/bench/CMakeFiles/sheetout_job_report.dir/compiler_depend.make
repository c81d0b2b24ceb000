# Empty compiler generated dependencies file for sheetout_job_report.
# This may be replaced when dependencies are built.
