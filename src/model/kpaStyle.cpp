#include "model/kpaStyle.h"

#include "platform/text.h"

namespace sheetout {
void TkpaXLSFont::SetName(std::string_view name) {
  if (name.empty()) return;
  // A name of at most 31 bytes has at most 31 characters: nothing to count.
  Name.assign(name.size() <= kMaxNameChars ? name : platform::TruncateChars(name, kMaxNameChars));
}

size_t HashOf(const TkpaXLSFont& f) {
  size_t h = std::hash<std::string>()(f.Name);
  h = HashCombine(h, static_cast<size_t>(static_cast<uint32_t>(f.Size)));
  h = HashCombine(h, f.Color);
  return HashCombine(h, static_cast<size_t>(f.Charset) | (static_cast<size_t>(f.Style) << 8) |
                    (static_cast<size_t>(f.Pitch) << 16));
}

size_t HashOf(const TkpaXLSStyle& s) {
  size_t h = HashOf(s.Font);
  for (const TkpaXLSBorder& b : s.Borders.Edges) h = HashCombine(h, HashOf(b));
  h = HashCombine(h, static_cast<size_t>(s.HorzAlign) | (static_cast<size_t>(s.VertAlign) << 8) |
                 (static_cast<size_t>(s.WrapText) << 16) |
                 (static_cast<size_t>(s.Rotation) << 24) |
                 (static_cast<uint64_t>(s.FillPattern) << 32));
  h = HashCombine(h, (static_cast<uint64_t>(s.FillColor) << 32) | s.FillBackColor);
  if (!s.NumberFormat.empty()) h = HashCombine(h, std::hash<std::string>()(s.NumberFormat));
  return h;
}

TkpaXLSStylePool::TkpaXLSStylePool(TkpaXLSWorksheet* owner)
    : owner_(owner), default_(Intern(TkpaXLSStyle())) {}

const TkpaXLSStyleEntry* TkpaXLSStylePool::Intern(const TkpaXLSStyle& style) {
  const int32_t id =
      entries_.Intern(style, [&] { return TkpaXLSStyleEntry{style, Count(), owner_}; }).first;
  return &Entry(id);
}

const TkpaXLSStyleEntry* TkpaXLSStylePool::Detached() {
  static const TkpaXLSStyleEntry entry{};
  return &entry;
}

}  // namespace sheetout
