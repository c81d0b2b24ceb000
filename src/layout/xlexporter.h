// The page exporter of one worksheet: collects the pages' objects and lays them out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/kpaChunked.h"
#include "layout/xlgrid.h"
#include "model/kpaInternTable.h"
#include "model/kpaStoredText.h"
#include "sheetout.h"

namespace sheetout {

class TkpaXLSWorksheet;

// An object's corners in worksheet-absolute micrometres: the page offset is added to y.
// 64 bits, because a long report passes 2^31 micrometres.
struct TXlsRect64 {
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The exporter's own copies of the host's records. The string pointers of a copied record
// are cleared; owned strings stand in for them.
struct TXlsStoredLine {
  TXlsLineObject Record;
  TXlsRect64 Pos;  // x1 <= x2, y1 <= y2, and x1 = x2 or y1 = y2
};

struct TXlsStoredFill {
  TXlsRectangleObject Record;
  TXlsRect64 Pos;  // as given, not reordered
};

// The formatting of a text record as the layout reads it (low bytes where only those
// count). Reports use few distinct ones: the exporter keeps each once.
struct TXlsTextStyle {
  int32_t Rotation = 0;  // degrees counter-clockwise, any whole number
  int32_t FontSize = 0;
  uint32_t FontColor = 0;
  uint32_t FillColor = 0, FillBackColor = 0;
  uint32_t BorderColor[4] = {};  // left, top, right, bottom
  uint8_t BorderStyle[4] = {};
  uint8_t BorderWeight[4] = {};
  uint8_t VertAlign = 0, HorzAlign = 0, FillPattern = 0, FontCharset = 0;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false, WordWrap = false;
  // Absent where the host passed null: no font name keeps "Arial", no number format means
  // "0.00".
  std::optional<std::string> FontName, NumberFormat;

  bool operator==(const TXlsTextStyle&) const = default;
};

// The same formatting packed for comparing and hashing.
struct TXlsTextKey {
  // Rotation and font size, font and fill colours, border colours, border styles and
  // weights by low byte, alignments, pattern and charset, then the flags.
  uint64_t Words[7];
  bool operator==(const TXlsTextKey&) const = default;
};

// The formatting fields of a text record exactly as the host passed them, every byte of
// them, with whether each string was given and the strings' first eight bytes: a record
// equal to the last one of its style is recognised by a few word compares, without
// unpacking it into a TXlsTextKey or measuring its strings.
struct TXlsTextFormat {
  uint64_t Words[14];

  bool operator==(const TXlsTextFormat& other) const {
    uint64_t differ = 0;  // no early exit: the compiler compares the words side by side
    for (size_t i = 0; i < std::size(Words); ++i) differ |= Words[i] ^ other.Words[i];
    return differ == 0;
  }
};

// A distinct text formatting as the exporter keeps it: the style, its packed words, and
// the record fields it was first given as (other records may give the same style).
struct TXlsKeyedTextStyle {
  TXlsTextKey Key;
  TXlsTextFormat Format;
  TXlsTextStyle Style;
};

// A text as the exporter keeps it: a report holds one per text, so it is kept small.
struct TXlsStoredText {
  TXlsRect64 Pos;               // as given, not reordered
  int32_t Column = 0, Row = 0;  // cell mode
  uint32_t Style = 0;           // in the exporter's TextStyles
  // The host's bytes, copied once into the worksheet's text store, where the text's range
  // takes them; null where none was given.
  TkpaStoredText Chars;

  // Absent where the host passed null; reads as an empty text then.
  std::optional<std::string_view> Text() const {
    if (Chars.IsNull()) return std::nullopt;
    return Chars.View();
  }
};

struct TXlsStoredImage {
  TXlsImageObject Record;
  TXlsRect64 Pos;
  std::string Path;
};

class TXlsExporter {
 public:
  TXlsExporter(TkpaXLSWorksheet* worksheet, int32_t resolution, bool cellMode);
  ~TXlsExporter();
  TXlsExporter(const TXlsExporter&) = delete;
  TXlsExporter& operator=(const TXlsExporter&) = delete;

  // The worksheet size of the file format; cell-mode texts and pictures must lie inside.
  static constexpr int32_t kMaxColumns = 256;
  static constexpr int32_t kMaxRows = 65536;

  void NewPage();
  int32_t AddLine(const TXlsLineObject* line);            // 0 or -4 (sloping line)
  int32_t AddRectangle(const TXlsRectangleObject* rect);  // 0
  // 0, or -7 in cell mode for a column or row outside the file format, or for a string of
  // 4 GiB or more (nothing is stored).
  int32_t AddText(const TXlsTextObject* text);
  int32_t AddImage(const TXlsImageObject* image);
  void SetupPage(int32_t paperSize, int32_t scale, int32_t landscape);
  void SetDecimalSeparator(std::string_view value) { DecimalSeparator.assign(value); }
  void SetThousandSeparator(std::string_view value) { ThousandSeparator.assign(value); }
  // 0 or -5 (a picture failed to load). Once only: the texts are released as they are laid out.
  int32_t FinalizeWorksheet();

  TChunkedList<TXlsStoredText> Texts;  // in order of arrival
  // The distinct formats of Texts, an entry equal when its words and strings are.
  struct TTextStyleKey {
    using Key = TXlsKeyedTextStyle;
    static const TXlsKeyedTextStyle& KeyOf(const TXlsKeyedTextStyle& e) { return e; }
    static size_t Hash(const TXlsKeyedTextStyle& e);
  };
  TkpaInternTable<TXlsKeyedTextStyle, TTextStyleKey> TextStyles;
  const TXlsTextStyle& StyleOf(const TXlsStoredText& text) const {
    return TextStyles[static_cast<int32_t>(text.Style)].Style;
  }
  std::vector<TXlsStoredImage> Images;
  std::vector<std::string> FailedPictures;  // the paths that the layout could not load
  TChunkedList<TXlsStoredLine> Lines;   // also the frame edges of rectangles
  std::vector<TXlsStoredFill> Fills;    // rectangles with a fill pattern
  TkpaXLSWorksheet* Worksheet;          // not owned
  TXlsGrid Grid;
  int32_t PageCount = 0;
  int64_t PageOffset = 0;  // micrometres added to every y of the current page
  // The row boundary at which each recorded page break falls, in order of recording.
  std::vector<int64_t> PageBreakBoundaries;
  bool CellMode;
  std::string DecimalSeparator = ",";
  std::string ThousandSeparator = ".";

 private:
  // The position in TextStyles of the record's formatting, added when it is new; none for
  // a string of 4 GiB or more (nothing is added).
  std::optional<uint32_t> TextStyleOf(const TXlsTextObject& text);
  // Reports use few formats, text after text: the last style of each slot, chosen by a
  // cheap mix of the record's fields and the strings' first bytes, is compared first, and
  // the strings are measured and the record is packed and hashed in full only when it is
  // not the text's.
  static constexpr int kRecentStyleBits = 12;
  // Per slot a style + 1, or 0 where none was kept.
  std::array<uint32_t, size_t{1} << kRecentStyleBits> recentStyles_{};
  static size_t RecentSlotOf(const TXlsTextFormat& format);

  void OpenFirstPage() {
    if (PageCount == 0) NewPage();
  }
  bool CellOutsideFormat(int32_t column, int32_t row) const;
  // The corners in worksheet-absolute coordinates, entered into the grid.
  TXlsRect64 Place(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
};

}  // namespace sheetout
