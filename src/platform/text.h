// Text conversion and comparison for the strings that cross the library's interface.
//
// Every 8-bit string is read as UTF-8; a byte that does not start a valid UTF-8 sequence is
// read as one Windows-1252 character, so text from 8-bit hosts is never lost. "Characters"
// are the characters decoded this way; limits never cut inside one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sheetout::platform {

// Decodes the text into code points (UTF-8, Windows-1252 for stray bytes).
std::u32string DecodeText(std::string_view text);

// The text as UTF-16 code units, as it is written into the file.
std::u16string ToUtf16(std::string_view text);

// Number of UTF-16 code units of ToUtf16(text), without building it.
std::size_t Utf16Length(std::string_view text);

// Stores the units of ToUtf16(text) as UTF-16LE bytes at out, which has room for
// 2 * Utf16Length(text) bytes (2 * text.size() always suffices: a byte gives at most one
// unit); returns the number of units.
std::size_t WriteUtf16LE(std::string_view text, std::uint8_t* out);

// UTF-16 back to UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf16ToUtf8(std::u16string_view text);

// Code points to UTF-8.
std::string EncodeUtf8(std::u32string_view text);

// True when every byte of the text belongs to a valid UTF-8 sequence (ASCII text is).
bool IsValidUtf8(std::string_view text);

// Number of characters in the text.
std::size_t CharCount(std::string_view text);

// The first maxChars characters of the text, byte for byte as given.
std::string_view TruncateChars(std::string_view text, std::size_t maxChars);

// The first characters of the text that take at most maxUnits UTF-16 code units, byte for
// byte as given (a character outside the BMP takes two).
std::string_view TruncateUnits(std::string_view text, std::size_t maxUnits);

// Removes leading and trailing bytes of code 32 or below.
std::string_view TrimBlanksAndControls(std::string_view text);

// Case-insensitive comparison by Unicode simple case mapping (independent of the
// process locale). Result < 0, 0, > 0 like strcmp on the folded code points.
int CompareTextCI(std::string_view a, std::string_view b);
inline bool SameTextCI(std::string_view a, std::string_view b) { return CompareTextCI(a, b) == 0; }

// Simple lower-case mapping of one code point.
char32_t FoldCase(char32_t c);

// The code points of the text, each folded: texts that CompareTextCI finds equal fold to
// equal strings, so they can key a hash table.
std::u32string FoldText(std::string_view text);

}  // namespace sheetout::platform
