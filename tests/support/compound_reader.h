// Reading one stream back out of a compound file, for tests that look inside written files
// without a reader program. Written from the compound-file format, not from our writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheetout::testing {

// The bytes of the stream of this name (a direct child of the root storage), from the FAT or
// the mini stream as its size asks; nothing when the file holds no such stream. Throws
// std::runtime_error for a file that is not a well-formed compound file.
std::optional<std::vector<uint8_t>> ReadCompoundStream(const std::string& fileBytes,
                                                       std::string_view name);

}  // namespace sheetout::testing
