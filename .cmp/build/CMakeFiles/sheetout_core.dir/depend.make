# Empty dependencies file for sheetout_core.
# This may be replaced when dependencies are built.
