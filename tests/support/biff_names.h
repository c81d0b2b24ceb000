// The names of BIFF8 records, so that tests and their failures speak of "XF" and "ROW"
// rather than of 0x00E0 and 0x0208. Kept apart from the writer's own constants on purpose:
// a test must not learn a record's number from the code it checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sheetout::testing {

// "XF" for 0x00E0; "record 0x1234" for a type not in the table.
std::string RecordName(uint16_t type);

// 0x00E0 for "XF"; throws std::invalid_argument for a name not in the table.
uint16_t RecordType(std::string_view name);

}  // namespace sheetout::testing
