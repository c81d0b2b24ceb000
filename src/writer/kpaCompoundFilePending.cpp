// Stand-in until the compound file writer is merged; the real definition replaces it.
#include <stdexcept>

#include "platform/compound_file.h"

namespace sheetout::platform {
__attribute__((weak)) std::unique_ptr<TCompoundFile> TCompoundFile::Create(const std::string&) {
  throw std::runtime_error("StgCreateDocFile error -1");
}
}  // namespace sheetout::platform
