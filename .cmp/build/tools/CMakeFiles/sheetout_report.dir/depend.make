# Empty dependencies file for sheetout_report.
# This may be replaced when dependencies are built.
