
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/usertrial/.cmp/src/src/formula/kpaCompilePass.cpp" "CMakeFiles/sheetout_objects.dir/src/formula/kpaCompilePass.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/formula/kpaCompilePass.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/formula/kpaExcelFormula.cpp" "CMakeFiles/sheetout_objects.dir/src/formula/kpaExcelFormula.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/formula/kpaExcelFormula.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/formula/kpaExcelFormula_iftab.cpp" "CMakeFiles/sheetout_objects.dir/src/formula/kpaExcelFormula_iftab.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/formula/kpaExcelFormula_iftab.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/formula/kpaExtRefs.cpp" "CMakeFiles/sheetout_objects.dir/src/formula/kpaExtRefs.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/formula/kpaExtRefs.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/layout/sortedl.cpp" "CMakeFiles/sheetout_objects.dir/src/layout/sortedl.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/layout/sortedl.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/layout/xlexporter.cpp" "CMakeFiles/sheetout_objects.dir/src/layout/xlexporter.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/layout/xlexporter.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/layout/xlgrid.cpp" "CMakeFiles/sheetout_objects.dir/src/layout/xlgrid.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/layout/xlgrid.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/layout/xllayout.cpp" "CMakeFiles/sheetout_objects.dir/src/layout/xllayout.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/layout/xllayout.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/layout/xllookup.cpp" "CMakeFiles/sheetout_objects.dir/src/layout/xllookup.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/layout/xllookup.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/layout/xltools.cpp" "CMakeFiles/sheetout_objects.dir/src/layout/xltools.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/layout/xltools.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/main.cpp" "CMakeFiles/sheetout_objects.dir/src/main.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/main.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/model/kpaImage.cpp" "CMakeFiles/sheetout_objects.dir/src/model/kpaImage.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/model/kpaImage.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/model/kpaRange.cpp" "CMakeFiles/sheetout_objects.dir/src/model/kpaRange.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/model/kpaRange.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/model/kpaSizes.cpp" "CMakeFiles/sheetout_objects.dir/src/model/kpaSizes.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/model/kpaSizes.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/model/kpaStyle.cpp" "CMakeFiles/sheetout_objects.dir/src/model/kpaStyle.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/model/kpaStyle.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/model/kpaWorkbook.cpp" "CMakeFiles/sheetout_objects.dir/src/model/kpaWorkbook.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/model/kpaWorkbook.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/model/kpaWorksheet.cpp" "CMakeFiles/sheetout_objects.dir/src/model/kpaWorksheet.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/model/kpaWorksheet.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/block_pool.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/block_pool.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/block_pool.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/compound_file.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/compound_file.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/compound_file.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/emf_writer.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/emf_writer.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/emf_writer.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/file_io.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/file_io.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/file_io.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_dib.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_dib.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_dib.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_emf.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_emf.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_emf.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_ico.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_ico.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_ico.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_jpeg.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_jpeg.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_jpeg.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_loader.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_loader.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_loader.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_png.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_png.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_png.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/picture_wmf.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/picture_wmf.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/picture_wmf.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/screen.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/screen.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/screen.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/system_colors.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/system_colors.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/system_colors.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/text.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/text.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/text.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/variant.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/variant.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/variant.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/platform/wmf_translator.cpp" "CMakeFiles/sheetout_objects.dir/src/platform/wmf_translator.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/platform/wmf_translator.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaFormats.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaFormats.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaFormats.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaGlobals.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaGlobals.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaGlobals.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaPalette.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaPalette.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaPalette.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaPictures.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaPictures.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaPictures.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaRecord.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaRecord.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaRecord.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaSST.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaSST.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaSST.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaSheetNames.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaSheetNames.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaSheetNames.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaWorksheetWriter.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaWorksheetWriter.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaWorksheetWriter.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaWriters.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaWriters.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaWriters.cpp.o.d"
  "/work/wt/usertrial/.cmp/src/src/writer/kpaXF.cpp" "CMakeFiles/sheetout_objects.dir/src/writer/kpaXF.cpp.o" "gcc" "CMakeFiles/sheetout_objects.dir/src/writer/kpaXF.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
