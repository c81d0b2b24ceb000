// C++ access to the job tables for the command line and C++ hosts (not exported).
#pragma once

#include <cstdint>
#include <string>

namespace sheetout {

class TkpaXLSWorkbook;

// The workbook of an open job, or null. Valid until the job is closed.
TkpaXLSWorkbook* JobWorkbook(int32_t job);

// Releases every exporter and workbook still held, as at unload; the indexes stay retired.
void ReleaseAllJobs();


// What the last call for a job ran into. A failed save is one of two kinds: content that
// the file format cannot hold (a row beyond 65536, a text over 65535 characters, a formula
// that does not compile: the report must change) or a file that could not be written (a
// folder, no permission, a full disk: the target must change). Both give -3 to a C host.
enum class TJobErrorKind {
  kNone,     // the last call succeeded
  kRefused,  // a call refused: no worksheet being filled, a sloping line, an unknown
             // option, an invalid argument (-1, -4, -6, -7)
  kPicture,  // the worksheet was laid out, but a picture could not be loaded (-5)
  kContent,  // the save refused content the file format cannot hold, or a workbook whose
             // layout broke off (-3)
  kWrite,    // the save could not write the file (-3)
};

// The message of the job's last call in words, as XlsGetLastError gives it ("" after a
// success or for an unknown job).
std::string JobLastError(int32_t job);
// Its kind (kNone after a success or for an unknown job).
TJobErrorKind JobLastErrorKind(int32_t job);

}  // namespace sheetout
