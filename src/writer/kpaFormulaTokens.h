// The compiled formulas of one save, found by their range when the cell walk writes them.
//
// Reports hold few formulas: the table holds the formula ranges only, so that a save costs
// nothing per text or border cell.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>

#include "model/kpaRange.h"

namespace sheetout {

class TkpaFormulaTokens {
 public:
  // Keeps size bytes of tokens as the range's, in place of any it had.
  void Set(const TkpaXLSRange& range, std::unique_ptr<uint8_t[]> tokens, int32_t size);
  // The range's tokens; empty for a range that has none in this table.
  std::span<const uint8_t> Of(const TkpaXLSRange& range) const;
  void Clear();  // frees the tokens

 private:
  struct TTokens {
    std::unique_ptr<uint8_t[]> Bytes;
    size_t Size = 0;
  };
  // Ranges stay where they are during a save, so their addresses name them.
  std::unordered_map<const TkpaXLSRange*, TTokens> tokens_;
};

}  // namespace sheetout
