#include "platform/text.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/case_map.h"

namespace sheetout::platform {
namespace {

// Windows-1252 bytes 0x80-0x9F; the undefined ones map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
  return b;
}

// Decodes one character at text[pos]; returns its byte length (at least 1).
std::size_t DecodeOne(std::string_view text, std::size_t pos, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len = 0;
  char32_t cp = 0, min = 0;
  // C0, C1 and F5 to FF get no length: they could only begin an overlong form or a value above
  // 0x10FFFF. A stray trail byte gets none either.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; min = 0x80; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; min = 0x800; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; min = 0x10000; }
  if (len == 0 || pos + len > text.size()) {
    out = Cp1252(b0);
    return 1;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + i]);
    // Only the lead byte is consumed on a failure, so the next bytes are decoded afresh: E2 28 A1
    // gives U+00E2, an opening bracket and U+00A1.
    if ((b & 0xC0) != 0x80) {
      out = Cp1252(b0);
      return 1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // The bit pattern alone is not enough: E0 80 80 yields 0, below the minimum 0x800, and ED A0 80
  // yields the surrogate 0xD800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    out = Cp1252(b0);
    return 1;
  }
  out = cp;
  return len;
}

// Decodes the character at text[pos], which is not ASCII, into unit(u) calls; returns the
// position after it.
template <class Unit>
std::size_t PutNonAscii(std::string_view text, std::size_t pos, Unit&& unit) {
  char32_t cp;
  pos += DecodeOne(text, pos, cp);
  if (cp >= 0x10000) {
    cp -= 0x10000;
    unit(static_cast<char16_t>(0xD800 + (cp >> 10)));
    unit(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    unit(static_cast<char16_t>(cp));
  }
  return pos;
}

// Calls unit(u) for the UTF-16 code units of the decoded text, in order.
template <class Unit>
void ForEachUtf16Unit(std::string_view text, Unit&& unit) {
  for (std::size_t pos = 0; pos < text.size();) {
    // A run of ASCII bytes widens byte by byte, without decoding.
    for (; pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80; ++pos)
      unit(static_cast<char16_t>(text[pos]));
    if (pos == text.size()) break;
    pos = PutNonAscii(text, pos, unit);
  }
}

// Four ASCII bytes, in the order of a little-endian load, as four UTF-16LE units.
std::uint64_t WidenAscii4(std::uint32_t bytes) {
  std::uint64_t x = bytes;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFu;
  return (x | (x << 8)) & 0x00FF00FF00FF00FFu;
}

// The blocks below store the bytes at s as UTF-16LE units at p when every one of them is
// ASCII, and store nothing otherwise (false). Little-endian targets only.
bool WidenAscii4(const char* s, std::uint8_t* p) {
  std::uint32_t x;
  std::memcpy(&x, s, 4);
  if (x & 0x80808080u) return false;
  const std::uint64_t units = WidenAscii4(x);
  std::memcpy(p, &units, 8);
  return true;
}

#if defined(__SSE2__)
bool WidenAscii8(const char* s, std::uint8_t* p) {
  const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
  if (_mm_movemask_epi8(x)) return false;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(x, _mm_setzero_si128()));
  return true;
}

bool WidenAscii16(const char* s, std::uint8_t* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  if (_mm_movemask_epi8(x)) return false;
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_unpacklo_epi8(x, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), _mm_unpackhi_epi8(x, zero));
  return true;
}
#else  // without SSE2 (32-bit x86 builds, other targets): two words of four
bool WidenAscii8(const char* s, std::uint8_t* p) {
  std::uint64_t x;
  std::memcpy(&x, s, 8);
  if (x & 0x8080808080808080u) return false;
  const std::uint64_t units[2] = {WidenAscii4(static_cast<std::uint32_t>(x)),
                                  WidenAscii4(static_cast<std::uint32_t>(x >> 32))};
  std::memcpy(p, units, 16);
  return true;
}
#endif

// Widens the n bytes at s from their start for as long as they are ASCII, in blocks, into
// units at out; returns how many bytes it widened: all of them for an ASCII text, otherwise
// a count from which the caller goes on byte by byte. Texts are mostly ASCII and short: a
// tail shorter than a block widens with the block that ends with the text, whose first
// bytes, ASCII and widened already, are stored again as the same units.
inline std::size_t WidenAsciiPrefix(const char* s, std::size_t n, std::uint8_t* out) {
  std::size_t pos = 0;
  if constexpr (std::endian::native == std::endian::little) {
#if defined(__SSE2__)
    while (pos + 16 <= n && WidenAscii16(s + pos, out + 2 * pos)) pos += 16;
#endif
    while (pos + 8 <= n && WidenAscii8(s + pos, out + 2 * pos)) pos += 8;
    if (pos == n || n - pos >= 8) return pos;  // done, or stopped before a byte above 0x7F
    if (n >= 8) return WidenAscii8(s + n - 8, out + 2 * (n - 8)) ? n : pos;
    // Fewer than 8 bytes in all.
    if (n >= 4) {
      if (!WidenAscii4(s, out)) return 0;
      return n == 4 || WidenAscii4(s + n - 4, out + 2 * (n - 4)) ? n : 4;
    }
  }
  for (; pos < n && static_cast<unsigned char>(s[pos]) < 0x80; ++pos) {
    out[2 * pos] = static_cast<std::uint8_t>(s[pos]);
    out[2 * pos + 1] = 0;
  }
  return pos;
}

// WriteUtf16LE from byte pos on, the bytes before it being ASCII and widened already; out
// of line, so that the call for an ASCII text stays small.
[[gnu::noinline]] std::size_t WriteUtf16LEFrom(std::string_view text, std::size_t pos,
                                                std::uint8_t* out) {
  const char* s = text.data();
  const std::size_t n = text.size();
  std::uint8_t* p = out + 2 * pos;
  auto put = [&p](char16_t unit) {
    p[0] = static_cast<std::uint8_t>(unit);
    p[1] = static_cast<std::uint8_t>(unit >> 8);
    p += 2;
  };
  while (pos < n) {
    for (; pos < n && static_cast<unsigned char>(s[pos]) < 0x80; ++pos)
      put(static_cast<char16_t>(s[pos]));
    if (pos == n) break;
    pos = PutNonAscii(text, pos, put);
    const std::size_t ascii = WidenAsciiPrefix(s + pos, n - pos, p);
    pos += ascii;
    p += 2 * ascii;
  }
  return static_cast<std::size_t>(p - out) / 2;
}

}  // namespace

std::u32string DecodeText(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t cp;
    pos += DecodeOne(text, pos, cp);
    out.push_back(cp);
  }
  return out;
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for the whole result: a character never has more UTF-16 units than bytes, as even four
  // bytes make only two.
  out.reserve(text.size());
  ForEachUtf16Unit(text, [&out](char16_t unit) { out.push_back(unit); });
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  ForEachUtf16Unit(text, [&n](char16_t) { ++n; });
  return n;
}

std::size_t WriteUtf16LE(std::string_view text, std::uint8_t* out) {
  const std::size_t ascii = WidenAsciiPrefix(text.data(), text.size(), out);
  return ascii == text.size() ? ascii : WriteUtf16LEFrom(text, ascii, out);
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) {
    // Surrogates and values beyond Unicode have no UTF-8 form, so U+FFFD stands in for them.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::u32string cps;
  cps.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Undoes the surrogate split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The extra
      // increment skips the second half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    cps.push_back(c);
  }
  return EncodeUtf8(cps);
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    char32_t cp;
    const std::size_t len = DecodeOne(text, pos, cp);
    if (len == 1) return false;  // a byte above 0x7F decodes alone only when it is stray
    pos += len;
  }
  return true;
}

std::size_t CharCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) {
    char32_t cp;
    pos += DecodeOne(text, pos, cp);
  }
  return n;
}

std::string_view TruncateChars(std::string_view text, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t n = 0; pos < text.size() && n < maxChars; ++n) {
    char32_t cp;
    pos += DecodeOne(text, pos, cp);
  }
  return text.substr(0, pos);
}

// Cuts between characters, so the result can be one unit short of the limit: a letter followed by
// U+1F600 with maxUnits 2 keeps only the letter, since the pair would make three.
std::string_view TruncateUnits(std::string_view text, std::size_t maxUnits) {
  std::size_t pos = 0;
  for (std::size_t units = 0; pos < text.size();) {
    char32_t cp;
    const std::size_t next = pos + DecodeOne(text, pos, cp);
    units += cp > 0xFFFF ? 2 : 1;
    if (units > maxUnits) break;
    pos = next;
  }
  return text.substr(0, pos);
}

// Working on bytes cannot split a character, because the bytes of a multi-byte one are all 0x80 or
// above. The unsigned casts keep those from comparing as negative where char is signed.
std::string_view TrimBlanksAndControls(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

char32_t FoldCase(char32_t c) { return LowerCase(c); }

// Orders by folded code point, not by any language's rules. When one text runs out first, the
// shorter one sorts first.
int CompareTextCI(std::string_view a, std::string_view b) {
  std::size_t pa = 0, pb = 0;
  while (pa < a.size() && pb < b.size()) {
    char32_t ca, cb;
    pa += DecodeOne(a, pa, ca);
    pb += DecodeOne(b, pb, cb);
    ca = FoldCase(ca);
    cb = FoldCase(cb);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (pa < a.size()) return 1;
  if (pb < b.size()) return -1;
  return 0;
}

std::u32string FoldText(std::string_view text) {
  std::u32string folded = DecodeText(text);
  // Folding replaces one code point by one, so positions match those of DecodeText.
  for (char32_t& c : folded) c = FoldCase(c);
  return folded;
}

}  // namespace sheetout::platform
