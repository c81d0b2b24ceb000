# Empty dependencies file for sheetout_micro_bench.
# This may be replaced when dependencies are built.
