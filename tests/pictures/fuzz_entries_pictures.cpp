// The picture fuzz targets as functions of the test suite, so that their regression inputs
// under fuzz/regressions/picture_<format>/ are replayed by the ordinary tests.
#include "hardening/fuzz_entries.h"

// A libFuzzer target defines its entry under this one fixed name, so two targets in one
// translation unit would define the same function twice. The macro renames the entry while its
// source is included, and the undef must come before the next define, which gives the name a
// different value.
#define LLVMFuzzerTestOneInput FuzzPictureBmpEntry
#include "../../fuzz/fuzz_picture_bmp.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzPictureIcoEntry
#include "../../fuzz/fuzz_picture_ico.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzPictureJpegEntry
#include "../../fuzz/fuzz_picture_jpeg.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzPicturePngEntry
#include "../../fuzz/fuzz_picture_png.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzPictureEmfEntry
#include "../../fuzz/fuzz_picture_emf.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput FuzzPictureWmfEntry
#include "../../fuzz/fuzz_picture_wmf.cpp"
#undef LLVMFuzzerTestOneInput
// All the included targets share this translation unit, so file-scope helpers with the same name
// and signature in two of them would clash.
#define LLVMFuzzerTestOneInput FuzzPictureAnyEntry
#include "../../fuzz/fuzz_picture_any.cpp"
#undef LLVMFuzzerTestOneInput

namespace {
using sheetout::testing::TFuzzRegistration;
// These objects exist for their constructors, which run during static initialization in the order
// written here; no other line refers to them.
const TFuzzRegistration kBmp("picture_bmp", FuzzPictureBmpEntry);
const TFuzzRegistration kIco("picture_ico", FuzzPictureIcoEntry);
const TFuzzRegistration kJpeg("picture_jpeg", FuzzPictureJpegEntry);
const TFuzzRegistration kPng("picture_png", FuzzPicturePngEntry);
const TFuzzRegistration kEmf("picture_emf", FuzzPictureEmfEntry);
const TFuzzRegistration kWmf("picture_wmf", FuzzPictureWmfEntry);
const TFuzzRegistration kAny("picture_any", FuzzPictureAnyEntry);
}  // namespace
