#include "bytes/sized_writer.h"

#include <stdexcept>
#include <string>

namespace sheetout::bytes {

void TSizedWriter::Overfilled(size_t more) const {
  throw std::length_error("writing " + std::to_string(more) + " more bytes after " +
                          std::to_string(written()) + " of " + std::to_string(declared()) +
                          " declared");
}

}  // namespace sheetout::bytes
