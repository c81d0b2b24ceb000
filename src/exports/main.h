// C++ access to the job tables for the command line and C++ hosts (not exported).
#pragma once

#include <cstdint>
#include <string>

namespace sheetout {

class TkpaXLSWorkbook;

// The workbook of an open job, or null. Valid until the job is closed.
TkpaXLSWorkbook* JobWorkbook(int32_t job);

// The message of the last failed XlsFinalizeWorkbook of the job ("" after a success).
std::string JobLastError(int32_t job);

}  // namespace sheetout
