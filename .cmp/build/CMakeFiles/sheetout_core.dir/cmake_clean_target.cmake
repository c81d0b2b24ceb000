file(REMOVE_RECURSE
  "libsheetout_core.a"
)
