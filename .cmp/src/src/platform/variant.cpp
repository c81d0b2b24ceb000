/*
 * Turns a cell value into text by its kind; dates take the number path and come out as day counts.
 */
#include "platform/variant.h"

#include <cstdio>

namespace sheetout::platform {

std::string TVariant::AsText() const {
  switch (Kind) {
    case VariantKind::Empty: return {};
    case VariantKind::String: return Text;
    case VariantKind::Boolean: return Number != 0 ? "True" : "False";
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", Number);
      return buf;
    }
  }
}

}  // namespace sheetout::platform
