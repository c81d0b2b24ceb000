#include "writer/kpaFormulaTokens.h"

#include <stdexcept>

namespace sheetout {

void TkpaFormulaTokens::Set(const TkpaXLSRange& range, std::unique_ptr<uint8_t[]> tokens,
                            int32_t size) {
  if (size < 0 || (size > 0 && !tokens)) throw std::invalid_argument("formula tokens without bytes");
  tokens_[&range] = TTokens{std::move(tokens), static_cast<size_t>(size)};
}

std::span<const uint8_t> TkpaFormulaTokens::Of(const TkpaXLSRange& range) const {
  const auto found = tokens_.find(&range);
  if (found == tokens_.end()) return {};
  return {found->second.Bytes.get(), found->second.Size};
}

void TkpaFormulaTokens::Clear() {
  std::unordered_map<const TkpaXLSRange*, TTokens>().swap(tokens_);
}

}  // namespace sheetout
