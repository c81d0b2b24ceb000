# Empty compiler generated dependencies file for sheetout.
# This may be replaced when dependencies are built.
