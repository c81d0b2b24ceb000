#include "platform/picture_loader.h"

namespace sheetout::platform {

// Placeholder until the decoders land: no format is recognised yet.
bool LoadPicture(const std::string&, Picture& out) {
  out = Picture();
  return false;
}

}  // namespace sheetout::platform
