// A stream that keeps no bytes, only its position and length: the writers' cost without
// the cost of storing what they write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/stream.h"

namespace sheetout::bench {

class CountingStream : public platform::TStream {
 public:
  void Write(const void*, size_t size) override {
    pos_ += static_cast<int64_t>(size);
    if (pos_ > end_) end_ = pos_;
  }
  int64_t GetPosition() const override { return pos_; }
  void SetPosition(int64_t position) override { pos_ = position; }

 private:
  int64_t pos_ = 0, end_ = 0;
};

}  // namespace sheetout::bench
