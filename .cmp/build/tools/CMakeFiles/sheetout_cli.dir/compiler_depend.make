# Empty compiler generated dependencies file for sheetout_cli.
# This may be replaced when dependencies are built.
