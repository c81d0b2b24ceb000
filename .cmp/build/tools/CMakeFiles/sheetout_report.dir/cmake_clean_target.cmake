file(REMOVE_RECURSE
  "libsheetout_report.a"
)
