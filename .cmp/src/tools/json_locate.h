// Finding where a JSON path stands in a document, for error messages. Errors are found on
// small values after they were read; their position is looked up again only when needed.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <string_view>

namespace sheetout::cli {

struct SourcePosition {
  size_t line;    // 1-based
  size_t column;  // 1-based, in bytes
};

// Where the key or the value at the path (as json_fields.h writes paths) begins: for a
// member of an object its key, for an element of an array its value. Reads the stream from
// its current position; nullopt when the path is not found.
std::optional<SourcePosition> LocatePath(std::istream& in, std::string_view path);

}  // namespace sheetout::cli
