// Our own compound-document writer: one root storage holding the streams of a workbook.
//
// The first stream is written straight to a temporary file in the target's folder as it
// grows; Commit writes FAT, DIFAT, directory and header, and renames the temporary file over
// the target. Until Commit succeeds the target is untouched; a writer destroyed without a
// successful Commit removes its temporary file. Output is deterministic.
#pragma once

#include <memory>
#include <string>

#include "platform/stream.h"

namespace sheetout::platform {

class TCompoundFile {
 public:
  // Throws std::runtime_error("StgCreateDocFile error %d") when the file cannot be created.
  static std::unique_ptr<TCompoundFile> Create(const std::string& path);
  virtual ~TCompoundFile() = default;
  // Throws std::runtime_error("CreateStream error %d").
  virtual TStream& CreateStream(const std::string& name) = 0;
  // Completes the file and replaces the target. Throws on failure (target untouched).
  virtual void Commit() = 0;
};

}  // namespace sheetout::platform
