# Empty dependencies file for sheetout_objects.
# This may be replaced when dependencies are built.
