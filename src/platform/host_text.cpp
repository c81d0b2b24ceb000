/*
 * Keeps the host's pointer itself, so those bytes must outlive this object.
 */
#include "platform/host_text.h"

namespace sheetout::platform {

THostText::THostText(const char* text) : text_(text) {}

}  // namespace sheetout::platform
