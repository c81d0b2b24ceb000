// Bad input through the exported functions of libsheetout.so, one table row per case.
//
// Every row makes one call with a hostile argument and states its result code. Afterwards
// the job must still work as documented: the worksheet finalizes, the workbook saves, and
// xlrd and olefile read the file back. Each row is its own ctest entry, so a crash shows as
// that row's failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <climits>
#include <filesystem>
#include <functional>
#include <future>
#include <initializer_list>
#include <string>
#include <vector>

#include "abi/library.h"
#include "support/process.h"
#include "support/readers.h"

using namespace sheetout::testing;

namespace {

enum class Sheet { kNone, kLayout, kCell };  // the worksheet being filled when the call runs

// One loaded library and one open job.
struct Host {
  Library lib;
  TempDir dir;
  int32_t job = -1;
  std::deque<std::string> keep;  // strings that records point to; they never move

  const char* Keep(std::string s) {
    keep.push_back(std::move(s));
    return keep.back().c_str();
  }
  // A job index that was issued and closed again.
  int32_t Retired() {
    const int32_t j = lib.JobOpen();
    lib.JobClose(j);
    return j;
  }
};

TXlsTextObject TextAt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* s) {
  TXlsTextObject t{};
  t.x1 = x1; t.y1 = y1; t.x2 = x2; t.y2 = y2;
  t.fontName = "Arial";
  t.fontSize = 10;
  t.text = s;
  return t;
}
TXlsTextObject Text(const char* s) { return TextAt(1000, 1000, 30000, 6000, s); }
TXlsTextObject CellText(int32_t col, int32_t row, const char* s) {
  TXlsTextObject t = Text(s);
  t.column = col;
  t.row = row;
  return t;
}
TXlsLineObject Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {x1, y1, x2, y2, 1, 1, 0};
}
TXlsRectangleObject Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {x1, y1, x2, y2, 1, 1, 0, 1, 0x00FF00, 0};
}

// Invalid UTF-8 of every kind: stray continuation bytes, overlong forms, encoded
// surrogates, code points above U+10FFFF, bytes never used, a sequence cut at the end.
const std::string kInvalidUtf8 =
    "a\x80\xBF" "b\xC0\xAF" "c\xE0\x80\xAF" "d\xED\xA0\x80" "e\xF4\x90\x80\x80" "f\xFE\xFF"
    "g\xC3";
const std::string kLongText(100000, 'x');

// The first code that is not 0, so a row can make several calls.
int32_t First(std::initializer_list<int32_t> codes) {
  for (int32_t c : codes)
    if (c != XLS_OK) return c;
  return XLS_OK;
}

struct Row {
  const char* name;
  Sheet sheet;
  std::function<int32_t(Host&)> call;
  int32_t expected;
  int32_t finalize = XLS_OK;   // XlsFinalizeWorksheet afterwards
  int32_t save = XLS_OK;       // XlsFinalizeWorkbook afterwards
  const char* readBack = "";   // a line the read-back must contain
};

std::ostream& operator<<(std::ostream& os, const Row& r) { return os << r.name; }

// Rows for every exported function with a job index that finds nothing.
std::vector<Row> UnknownJobRows() {
  struct Index {
    const char* name;
    std::function<int32_t(Host&)> job;
  };
  const std::vector<Index> indexes = {
      {"Minus1", [](Host&) { return -1; }},
      {"Int32Min", [](Host&) { return INT32_MIN; }},
      {"Int32Max", [](Host&) { return INT32_MAX; }},
      {"NextUnissued", [](Host& h) { return h.job + 1; }},
      {"Retired", [](Host& h) { return h.Retired(); }}};
  struct Call {
    const char* name;
    std::function<int32_t(Host&, int32_t)> call;
    int32_t notFound;
  };
  static const TXlsLineObject line = Line(0, 0, 1000, 0);
  static const TXlsRectangleObject rect = Rect(0, 0, 1000, 1000);
  static const TXlsTextObject text = Text("x");
  static const TXlsImageObject image{};
  const std::vector<Call> calls = {
      {"InitWorksheet", [](Host& h, int32_t j) { return h.lib.InitWorksheet(j, "s", 9, 100, 0, 100, 0); }, XLS_NO_WORKBOOK},
      {"SetOption", [](Host& h, int32_t j) { return h.lib.SetOptionString(j, 1, ","); }, XLS_NO_EXPORTER},
      {"NewPage", [](Host& h, int32_t j) { return h.lib.NewPage(j); }, XLS_NO_EXPORTER},
      {"AddLine", [](Host& h, int32_t j) { return h.lib.AddLine(j, &line); }, XLS_NO_EXPORTER},
      {"AddRectangle", [](Host& h, int32_t j) { return h.lib.AddRectangle(j, &rect); }, XLS_NO_EXPORTER},
      {"AddText", [](Host& h, int32_t j) { return h.lib.AddText(j, &text); }, XLS_NO_EXPORTER},
      {"AddImage", [](Host& h, int32_t j) { return h.lib.AddImage(j, &image); }, XLS_NO_EXPORTER},
      {"FinalizeWorksheet", [](Host& h, int32_t j) { return h.lib.FinalizeWorksheet(j); }, XLS_NO_EXPORTER},
      {"FinalizeWorkbook", [](Host& h, int32_t j) { return h.lib.FinalizeWorkbook(j, h.Keep(h.dir.File("x.xls"))); }, XLS_NO_WORKBOOK},
      {"JobClose", [](Host& h, int32_t j) { return h.lib.JobClose(j); }, XLS_NO_WORKBOOK}};
  std::vector<Row> rows;
  static std::deque<std::string> names;  // row names outlive the table and never move
  for (const Call& c : calls)
    for (const Index& i : indexes) {
      names.push_back(std::string(c.name) + "Job" + i.name);
      rows.push_back({names.back().c_str(), Sheet::kLayout,
                      [c, i](Host& h) { return c.call(h, i.job(h)); }, c.notFound});
    }
  return rows;
}

std::vector<Row> CallRows() {
  std::vector<Row> rows = {
      // Null records and null strings.
      {"NullLine", Sheet::kLayout, [](Host& h) { return h.lib.AddLine(h.job, nullptr); }, XLS_INVALID_ARGUMENT},
      {"NullRectangle", Sheet::kLayout, [](Host& h) { return h.lib.AddRectangle(h.job, nullptr); }, XLS_INVALID_ARGUMENT},
      {"NullText", Sheet::kLayout, [](Host& h) { return h.lib.AddText(h.job, nullptr); }, XLS_INVALID_ARGUMENT},
      {"NullImage", Sheet::kLayout, [](Host& h) { return h.lib.AddImage(h.job, nullptr); }, XLS_INVALID_ARGUMENT},
      {"NullTextInCellMode", Sheet::kCell, [](Host& h) { return h.lib.AddText(h.job, nullptr); }, XLS_INVALID_ARGUMENT},
      {"NullImageInCellMode", Sheet::kCell, [](Host& h) { return h.lib.AddImage(h.job, nullptr); }, XLS_INVALID_ARGUMENT},
      {"NullSheetName", Sheet::kNone, [](Host& h) { return h.lib.InitWorksheet(h.job, nullptr, 9, 100, 0, 100, 0); }, XLS_OK,
       XLS_OK, XLS_OK, "sheet 0 'Sheet1' rows"},
      {"NullOptionValues", Sheet::kCell, [](Host& h) {
         return First({h.lib.SetOptionString(h.job, 1, nullptr), h.lib.SetOptionString(h.job, 2, nullptr)});
       }, XLS_OK},
      {"NullTextStrings", Sheet::kLayout, [](Host& h) {
         TXlsTextObject t = Text(nullptr);
         t.fontName = nullptr;
         t.numberFormat = nullptr;
         return h.lib.AddText(h.job, &t);
       }, XLS_OK},
      {"NullTextStringsInCellMode", Sheet::kCell, [](Host& h) {
         TXlsTextObject t = CellText(0, 0, nullptr);
         t.fontName = nullptr;
         return h.lib.AddText(h.job, &t);
       }, XLS_OK},

      // Option numbers other than 1 and 2.
      {"OptionZero", Sheet::kCell, [](Host& h) { return h.lib.SetOptionString(h.job, 0, ","); }, XLS_UNKNOWN_OPTION},
      {"OptionThree", Sheet::kCell, [](Host& h) { return h.lib.SetOptionString(h.job, 3, ","); }, XLS_UNKNOWN_OPTION},
      {"OptionMinus1", Sheet::kCell, [](Host& h) { return h.lib.SetOptionString(h.job, -1, nullptr); }, XLS_UNKNOWN_OPTION},
      {"OptionInt32Max", Sheet::kCell, [](Host& h) { return h.lib.SetOptionString(h.job, INT32_MAX, ","); }, XLS_UNKNOWN_OPTION},
      {"OptionLowByteIsNotEnough", Sheet::kCell, [](Host& h) { return h.lib.SetOptionString(h.job, 0x101, ","); }, XLS_UNKNOWN_OPTION},

      // Resolutions below 1 add no worksheet; the worksheet already bound stays bound.
      {"ResolutionZero", Sheet::kLayout, [](Host& h) { return h.lib.InitWorksheet(h.job, "r", 9, 100, 0, 0, 0); }, XLS_INVALID_ARGUMENT,
       XLS_OK, XLS_OK, "sheets 1"},
      {"ResolutionNegative", Sheet::kLayout, [](Host& h) { return h.lib.InitWorksheet(h.job, "r", 9, 100, 0, -1, 0); }, XLS_INVALID_ARGUMENT,
       XLS_OK, XLS_OK, "sheets 1"},
      {"ResolutionInt32Min", Sheet::kCell, [](Host& h) { return h.lib.InitWorksheet(h.job, "r", 9, 100, 0, INT32_MIN, 1); }, XLS_INVALID_ARGUMENT,
       XLS_OK, XLS_OK, "sheets 1"},
      {"ResolutionInt32Max", Sheet::kNone, [](Host& h) {
         const TXlsTextObject t = TextAt(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, "wide");
         return First({h.lib.InitWorksheet(h.job, "r", 9, 100, 0, INT32_MAX, 0), h.lib.AddText(h.job, &t)});
       }, XLS_OK, XLS_OK, XLS_OK, "sheets 1"},
      {"ResolutionOneWithFarObjects", Sheet::kNone, [](Host& h) {
         const TXlsTextObject t = TextAt(0, 0, 2000000000, 2000000000, "far");
         return First({h.lib.InitWorksheet(h.job, "r", 9, 100, 0, 1, 0), h.lib.AddText(h.job, &t)});
       }, XLS_OK},

      // Page setup and mode values that no format knows.
      {"PageSetupExtremes", Sheet::kNone, [](Host& h) {
         return h.lib.InitWorksheet(h.job, "p", INT32_MIN, INT32_MAX, -1, 100, 0);
       }, XLS_OK},
      {"PageSetupZeroAndNegativeScale", Sheet::kNone, [](Host& h) {
         return First({h.lib.InitWorksheet(h.job, "p", 0, 0, 0, 100, 0), h.lib.InitWorksheet(h.job, "q", 255, -100, 7, 100, 0)});
       }, XLS_OK, XLS_OK, XLS_OK, "sheets 2"},
      {"UnknownModesMeanLayout", Sheet::kNone, [](Host& h) {
         return First({h.lib.InitWorksheet(h.job, "m", 9, 100, 0, 100, 2), h.lib.InitWorksheet(h.job, "n", 9, 100, 0, 100, INT32_MIN)});
       }, XLS_OK, XLS_OK, XLS_OK, "sheets 2"},

      // Coordinates at the ends of the 32-bit range, and reversed.
      {"ObjectsAtInt32Min", Sheet::kLayout, [](Host& h) {
         const int32_t m = INT32_MIN;
         const TXlsLineObject l = Line(m, m, m, m);
         const TXlsRectangleObject r = Rect(m, m, m, m);
         const TXlsTextObject t = TextAt(m, m, m, m, "min");
         return First({h.lib.AddLine(h.job, &l), h.lib.AddRectangle(h.job, &r), h.lib.AddText(h.job, &t)});
       }, XLS_OK},
      {"ObjectsAtInt32Max", Sheet::kLayout, [](Host& h) {
         const int32_t m = INT32_MAX;
         const TXlsLineObject l = Line(m, m, m, m);
         const TXlsRectangleObject r = Rect(m, m, m, m);
         const TXlsTextObject t = TextAt(m, m, m, m, "max");
         return First({h.lib.AddLine(h.job, &l), h.lib.AddRectangle(h.job, &r), h.lib.AddText(h.job, &t)});
       }, XLS_OK},
      {"ObjectsSpanningTheWholeRange", Sheet::kLayout, [](Host& h) {
         const int32_t a = INT32_MIN, b = INT32_MAX;
         const TXlsLineObject horizontal = Line(a, b, b, b), vertical = Line(a, a, a, b);
         const TXlsRectangleObject r = Rect(a, a, b, b);
         const TXlsTextObject t = TextAt(a, a, b, b, "everything");
         return First({h.lib.AddLine(h.job, &horizontal), h.lib.AddLine(h.job, &vertical), h.lib.AddRectangle(h.job, &r), h.lib.AddText(h.job, &t)});
       }, XLS_OK},
      {"ExtremeCoordinatesOnManyPages", Sheet::kLayout, [](Host& h) {
         // Each page starts below the lowest boundary so far: the offsets pass 2^31 quickly.
         int32_t rc = 0;
         for (int page = 0; page < 8; ++page) {
           const TXlsTextObject t = TextAt(0, INT32_MAX - 10, INT32_MAX, INT32_MAX, "deep");
           const TXlsTextObject u = TextAt(INT32_MIN, INT32_MIN, 0, INT32_MIN + 10, "high");
           rc = First({rc, h.lib.NewPage(h.job), h.lib.AddText(h.job, &t), h.lib.AddText(h.job, &u)});
         }
         return rc;
       }, XLS_OK},
      {"ReversedObjects", Sheet::kLayout, [](Host& h) {
         const TXlsLineObject l = Line(50000, 2000, 1000, 2000);
         const TXlsRectangleObject r = Rect(50000, 40000, 1000, 2000);
         const TXlsTextObject t = TextAt(50000, 40000, 1000, 2000, "reversed");
         return First({h.lib.AddLine(h.job, &l), h.lib.AddRectangle(h.job, &r), h.lib.AddText(h.job, &t)});
       }, XLS_OK},
      {"SlopingLineAcrossTheRange", Sheet::kLayout, [](Host& h) {
         const TXlsLineObject l = Line(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
         return h.lib.AddLine(h.job, &l);
       }, XLS_SLOPING_LINE},

      // Codes beyond every table of the format, read by their low byte where documented.
      {"StyleCodesOutOfRange", Sheet::kLayout, [](Host& h) {
         TXlsLineObject l = Line(0, 8000, 40000, 8000);
         l.lineStyle = -1; l.lineWeight = INT32_MAX; l.lineColor = 0xFFFFFFFF;
         TXlsRectangleObject r = Rect(0, 0, 40000, 9000);
         r.frameStyle = 200; r.fillPattern = INT32_MIN + 77; r.fillColor = 0x80FFFFFF;
         r.fillBackColor = 0x8000001F;
         TXlsTextObject t = Text("codes");
         t.vertAlign = 255; t.horzAlign = -1;
         for (int e = 0; e < 4; ++e) {
           t.borderStyle[e] = 14 + e; t.borderColor[e] = 0x80FFFFFFu - e; t.borderWeight[e] = -e;
         }
         t.fillPattern = 19; t.fillColor = 0xFFFFFFFF; t.fillBackColor = 0x7FFFFFFF;
         t.fontCharset = INT32_MIN; t.fontColor = 0x80ABCDEF; t.wordWrap = 0x100;
         t.bold = t.italic = t.underline = t.strikeOut = 0xFF;
         return First({h.lib.AddLine(h.job, &l), h.lib.AddRectangle(h.job, &r), h.lib.AddText(h.job, &t)});
       }, XLS_OK},
      {"RotationsAndFontSizesOutOfRange", Sheet::kLayout, [](Host& h) {
         int32_t rc = 0, y = 0;
         for (int32_t v : {INT32_MIN, -1, 0, 90, 91, 180, 255, 256, 360, 1000, INT32_MAX}) {
           TXlsTextObject t = TextAt(0, y, 20000, y + 5000, "turned");
           t.rotation = v;
           t.fontSize = v;
           rc = First({rc, h.lib.AddText(h.job, &t)});
           y += 5000;
         }
         return rc;
       }, XLS_OK},

      // Long texts and strings that are not UTF-8.
      // Texts beyond the 65535 characters a shared string can count refuse the save (-3)
      // instead of writing a damaged file; the longest that fits reads back whole.
      {"LongTextInLayoutMode", Sheet::kLayout, [](Host& h) {
         const TXlsTextObject t = Text(kLongText.c_str());
         return h.lib.AddText(h.job, &t);
       }, XLS_OK, XLS_OK, XLS_WRITE_FAILED},
      {"LongTextInCellMode", Sheet::kCell, [](Host& h) {
         const TXlsTextObject t = CellText(0, 0, kLongText.c_str());
         return h.lib.AddText(h.job, &t);
       }, XLS_OK, XLS_OK, XLS_WRITE_FAILED},
      {"LongestStoredText", Sheet::kCell, [](Host& h) {
         const TXlsTextObject t = CellText(0, 0, h.Keep(std::string(65535, 'y')));
         return h.lib.AddText(h.job, &t);
       }, XLS_OK, XLS_OK, XLS_OK, "cell 0 0 0 1 65535 'yyyy"},
      {"LongFontName", Sheet::kLayout, [](Host& h) {
         TXlsTextObject t = Text("font");
         t.fontName = kLongText.c_str();
         return h.lib.AddText(h.job, &t);
       }, XLS_OK},
      // A number format must fit one FORMAT record.
      {"LongNumberFormat", Sheet::kCell, [](Host& h) {
         TXlsTextObject t = CellText(1, 1, "12");
         t.numberFormat = kLongText.c_str();
         return h.lib.AddText(h.job, &t);
       }, XLS_OK, XLS_OK, XLS_WRITE_FAILED},
      {"LongestNumberFormatThatFits", Sheet::kCell, [](Host& h) {
         TXlsTextObject t = CellText(1, 1, "12");
         t.numberFormat = h.Keep("0.00" + std::string(4000, '_'));
         return h.lib.AddText(h.job, &t);
       }, XLS_OK, XLS_OK, XLS_OK, "cell 0 1 1 2 0 12.0"},
      {"LongSheetName", Sheet::kNone, [](Host& h) { return h.lib.InitWorksheet(h.job, kLongText.c_str(), 9, 100, 0, 100, 0); }, XLS_OK,
       XLS_OK, XLS_OK, "sheet 0 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx' rows"},
      {"LongSeparators", Sheet::kCell, [](Host& h) {
         const TXlsTextObject t = CellText(0, 0, "1.234,5");
         return First({h.lib.SetOptionString(h.job, 1, kLongText.c_str()), h.lib.SetOptionString(h.job, 2, kLongText.c_str()), h.lib.AddText(h.job, &t)});
       }, XLS_OK},
      {"InvalidUtf8Text", Sheet::kLayout, [](Host& h) {
         TXlsTextObject t = Text(kInvalidUtf8.c_str());
         t.fontName = kInvalidUtf8.c_str();
         return h.lib.AddText(h.job, &t);
       }, XLS_OK},
      {"InvalidUtf8InCellMode", Sheet::kCell, [](Host& h) {
         TXlsTextObject t = CellText(0, 0, kInvalidUtf8.c_str());
         TXlsTextObject n = CellText(0, 1, "5\xA0" "000\xB7" "5");
         n.numberFormat = kInvalidUtf8.c_str();
         return First({h.lib.SetOptionString(h.job, 1, "\xB7"), h.lib.SetOptionString(h.job, 2, "\xA0"), h.lib.AddText(h.job, &t), h.lib.AddText(h.job, &n)});
       }, XLS_OK, XLS_OK, XLS_OK, "cell 0 0 0 1 24 'a€¿bÀ¯cà€¯"},
      // Every byte that starts no valid UTF-8 sequence reads as Windows-1252.
      {"InvalidUtf8SheetName", Sheet::kNone, [](Host& h) { return h.lib.InitWorksheet(h.job, kInvalidUtf8.c_str(), 9, 100, 0, 100, 0); }, XLS_OK,
       XLS_OK, XLS_OK, "sheet 0 'a€¿bÀ¯cà€¯dí\\xa0€eô\\x90€€fþÿgÃ' rows"},
      {"ControlCharactersInText", Sheet::kCell, [](Host& h) {
         static const std::string controls = [] {
           std::string s;
           for (int c = 1; c < 32; ++c) s.push_back(static_cast<char>(c));
           return s + "\x7F";
         }();
         const TXlsTextObject t = CellText(0, 0, controls.c_str());
         return h.lib.AddText(h.job, &t);
       }, XLS_OK},
      {"SeparatorsThatAreEqualOrEmpty", Sheet::kCell, [](Host& h) {
         const TXlsTextObject a = CellText(0, 0, "1,5"), b = CellText(0, 1, ",,"), c = CellText(0, 2, "");
         return First({h.lib.SetOptionString(h.job, 1, ","), h.lib.SetOptionString(h.job, 2, ","), h.lib.AddText(h.job, &a), h.lib.SetOptionString(h.job, 1, ""), h.lib.SetOptionString(h.job, 2, ""), h.lib.AddText(h.job, &b), h.lib.AddText(h.job, &c)});
       }, XLS_OK},

      // Sheet names the format cannot show as given.
      {"SheetNameOfBlanks", Sheet::kNone, [](Host& h) { return h.lib.InitWorksheet(h.job, "     ", 9, 100, 0, 100, 0); }, XLS_OK,
       XLS_OK, XLS_OK, "sheet 0 'Sheet1' rows"},
      {"SheetNameOfControlCharacters", Sheet::kNone, [](Host& h) { return h.lib.InitWorksheet(h.job, "\t\r\n\x01\x1F", 9, 100, 0, 100, 0); }, XLS_OK,
       XLS_OK, XLS_OK, "sheet 0 'Sheet1' rows"},
      {"SheetNameWithForbiddenCharacters", Sheet::kNone, [](Host& h) { return h.lib.InitWorksheet(h.job, "a[b]:c*d?e/f\\g'", 9, 100, 0, 100, 0); }, XLS_OK},
      {"SheetNamesThatRepeat", Sheet::kNone, [](Host& h) {
         int32_t rc = 0;
         for (const char* name : {"Same", "same", "SAME", "Same"})
           rc = First({rc, h.lib.InitWorksheet(h.job, name, 9, 100, 0, 100, 0), h.lib.FinalizeWorksheet(h.job)});
         return rc;
       }, XLS_OK, XLS_NO_EXPORTER, XLS_OK, "sheets 4"},
  };
  return rows;
}

// Cell positions outside the 256 columns and 65536 rows of the format are refused (-7) in
// cell mode; the edge cell itself is fine.
std::vector<Row> CellLimitRows() {
  struct Cell {
    const char* name;
    int32_t col, row;
  };
  static const Cell cells[] = {{"ColumnMinus1", -1, 0},       {"Column256", 256, 0},
                               {"ColumnInt32Min", INT32_MIN, 0}, {"ColumnInt32Max", INT32_MAX, 0},
                               {"RowMinus1", 0, -1},          {"Row65536", 0, 65536},
                               {"RowInt32Max", 0, INT32_MAX}};
  static std::deque<std::string> names;  // row names outlive the table and never move
  std::vector<Row> rows;
  for (const Cell& c : cells) {
    names.push_back(std::string("CellModeText") + c.name);
    rows.push_back({names.back().c_str(), Sheet::kCell, [c](Host& h) {
                      const TXlsTextObject t = CellText(c.col, c.row, "outside");
                      return h.lib.AddText(h.job, &t);
                    }, XLS_INVALID_ARGUMENT});
    names.push_back(std::string("CellModeImage") + c.name);
    rows.push_back({names.back().c_str(), Sheet::kCell, [c](Host& h) {
                      TXlsImageObject i{};
                      i.column = c.col;
                      i.row = c.row;
                      i.path = "missing.png";
                      return h.lib.AddImage(h.job, &i);
                    }, XLS_INVALID_ARGUMENT});
  }
  rows.push_back({"CellModeLastCell", Sheet::kCell, [](Host& h) {
                    const TXlsTextObject t = CellText(255, 65535, "edge");
                    return h.lib.AddText(h.job, &t);
                  }, XLS_OK, XLS_OK, XLS_OK, "cell 0 65535 255 1 4 'edge'"});
  // Layout mode has no cell positions to refuse: the worksheet lays out, the save fails.
  rows.push_back({"LayoutWithMoreRowsThanTheFormat", Sheet::kLayout, [](Host& h) {
                    int32_t rc = XLS_OK;
                    for (int32_t y = 0; y < 70000 && rc == XLS_OK; ++y) {
                      const TXlsLineObject l = Line(0, y * 100, 1000, y * 100);
                      rc = h.lib.AddLine(h.job, &l);
                    }
                    return rc;
                  }, XLS_OK, XLS_OK, XLS_WRITE_FAILED});
  rows.push_back({"LayoutWithMoreColumnsThanTheFormat", Sheet::kLayout, [](Host& h) {
                    int32_t rc = XLS_OK;
                    for (int32_t x = 0; x < 300 && rc == XLS_OK; ++x) {
                      const TXlsLineObject l = Line(x * 100, 0, x * 100, 1000);
                      rc = h.lib.AddLine(h.job, &l);
                    }
                    return rc;
                  }, XLS_OK, XLS_OK, XLS_WRITE_FAILED});
  // A text over more rows than a worksheet can hold in memory (2^20): the layout goes on,
  // the worksheet's exporter is gone after the finalize, and the save refuses the sheet.
  rows.push_back({"TextTallerThanAnySheet", Sheet::kLayout, [](Host& h) {
                    constexpr int32_t kRows = (1 << 20) + 2;
                    int32_t rc = XLS_OK;
                    for (int32_t y = 0; y < kRows && rc == XLS_OK; ++y) {
                      const TXlsLineObject l = Line(0, y * 100, 0, y * 100);  // a row edge
                      rc = h.lib.AddLine(h.job, &l);
                    }
                    const TXlsTextObject t = TextAt(0, 0, 1000, (kRows - 1) * 100, "tall");
                    return First({rc, h.lib.AddText(h.job, &t), h.lib.FinalizeWorksheet(h.job)});
                  }, XLS_OK, XLS_NO_EXPORTER, XLS_WRITE_FAILED});
  return rows;
}

// Little-endian and big-endian patches into picture bytes.
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void Put16BE(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
uint32_t Crc32(const std::string& b, size_t from, size_t to) {
  uint32_t c = 0xFFFFFFFF;
  for (size_t i = from; i < to; ++i) {
    c ^= static_cast<uint8_t>(b[i]);
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >> 1) : c >> 1;
  }
  return ~c;
}

std::string Fixture(const char* name) {
  return ReadFileBytes(std::string(SHEETOUT_SOURCE_DIR) + "/tests/fixtures/pictures/" + name);
}

// An enhanced metafile of a header and an end record, 100 x 100 device units.
std::string SmallEmf() {
  std::string b(108 + 20, '\0');
  Put32(b, 0, 1);              // EMR_HEADER
  Put32(b, 4, 108);
  Put32(b, 16, 99); Put32(b, 20, 99);          // bounds
  Put32(b, 32, 2645); Put32(b, 36, 2645);      // frame, 0.01 mm
  Put32(b, 40, 0x464D4520);    // " EMF"
  Put32(b, 44, 0x10000);
  Put32(b, 48, static_cast<uint32_t>(b.size()));
  Put32(b, 52, 2);             // records
  Put32(b, 72, 1024); Put32(b, 76, 768);       // device pixels
  Put32(b, 80, 320); Put32(b, 84, 240);        // device millimetres
  Put32(b, 108, 14);           // EMR_EOF
  Put32(b, 112, 20);
  Put32(b, 124, 20);
  return b;
}

// A placeable metafile: the 22-byte placeable header, the metafile header, one end record.
std::string SmallWmf() {
  std::string b(22 + 18 + 6, '\0');
  Put32(b, 0, 0x9AC6CDD7);
  b[10] = 100; b[12] = 100;    // bounding box right, bottom
  b[14] = static_cast<char>(1440 & 0xFF); b[15] = static_cast<char>(1440 >> 8);
  uint16_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum ^= static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8;
  b[20] = static_cast<char>(sum); b[21] = static_cast<char>(sum >> 8);
  b[22] = 1; b[24] = 9; b[27] = 3;            // type, header words, version 0x300
  Put32(b, 28, 12);            // size in words
  Put32(b, 34, 3);             // largest record
  Put32(b, 40, 3);             // META_EOF: 3 words, function 0
  return b;
}

// Pictures of every format, damaged in every way that matters: the worksheet still lays out,
// finalize reports -5, and the rest of the report is in the file (a picture takes the cells
// under it, so the text lies beside it).
std::vector<Row> PictureRows() {
  struct Damage {
    const char* name;
    const char* extension;
    std::function<std::string()> bytes;
  };
  const std::string bmp = Fixture("quad_v4_24.bmp"), ico = Fixture("quad.ico"),
                    jpg = Fixture("quad.jpg"), png = Fixture("quad_palette.png");
  const std::string emf = SmallEmf(), wmf = SmallWmf();
  std::vector<Damage> damages;
  const std::pair<const char*, std::string> formats[] = {
      {"bmp", bmp}, {"ico", ico}, {"jpg", jpg}, {"jpeg", jpg}, {"png", png}, {"emf", emf},
      {"wmf", wmf}, {"", png}};
  for (const auto& [ext, good] : formats) {
    damages.push_back({"Intact", ext, [good] { return good; }});  // the baseline: loads
    damages.push_back({"Empty", ext, [] { return std::string(); }});
    damages.push_back({"HeaderOnly", ext, [good] { return good.substr(0, 14); }});
    damages.push_back({"Half", ext, [good] { return good.substr(0, good.size() / 2); }});
    damages.push_back({"Garbage", ext, [] { return std::string(300, '\xA5'); }});
  }
  damages.push_back({"WrongExtension", "bmp", [png] { return png; }});
  damages.push_back({"HugeDimensions", "bmp", [bmp] {
                       std::string b = bmp;
                       Put32(b, 18, 0x7FFFFFFF); Put32(b, 22, 0x7FFFFFFF);
                       return b;
                     }});
  damages.push_back({"NegativeWidth", "bmp", [bmp] {
                       std::string b = bmp;
                       Put32(b, 18, 0x80000000);
                       return b;
                     }});
  damages.push_back({"PixelsBeyondTheFile", "bmp", [bmp] {
                       std::string b = bmp;
                       Put32(b, 10, 0x7FFFFF00);  // offset of the pixel data
                       return b;
                     }});
  damages.push_back({"HugeDimensions", "ico", [ico] {
                       std::string b = ico;
                       const size_t at = static_cast<uint8_t>(b[18]) | static_cast<uint8_t>(b[19]) << 8;
                       Put32(b, at + 4, 0x7FFFFFFF); Put32(b, at + 8, 0x7FFFFFFF);
                       return b;
                     }});
  damages.push_back({"EntryBeyondTheFile", "ico", [ico] {
                       std::string b = ico;
                       Put32(b, 14, 0x7FFFFFFF);  // size of the first image
                       Put32(b, 18, 0x7FFFFFF0);  // its offset
                       return b;
                     }});
  damages.push_back({"HugeDimensions", "png", [png] {
                       std::string b = png;
                       Put32(b, 16, 0xFFFFFF7F); Put32(b, 20, 0xFFFFFF7F);  // big-endian 0x7FFFFFFF
                       const uint32_t crc = Crc32(b, 12, 29);
                       for (int i = 0; i < 4; ++i) b[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
                       return b;
                     }});
  damages.push_back({"HugeDimensions", "jpg", [jpg] {
                       std::string b = jpg;
                       const size_t sof = b.find("\xFF\xC0");
                       Put16BE(b, sof + 5, 0xFFFF); Put16BE(b, sof + 7, 0xFFFF);
                       return b;
                     }});
  damages.push_back({"HugeFrame", "emf", [emf] {
                       std::string b = emf;
                       Put32(b, 24, 0x80000000); Put32(b, 32, 0x7FFFFFFF); Put32(b, 36, 0x7FFFFFFF);
                       return b;
                     }});
  damages.push_back({"RecordBeyondTheFile", "emf", [emf] {
                       std::string b = emf;
                       Put32(b, 112, 0xFFFFFFF0);
                       return b;
                     }});
  damages.push_back({"ZeroInch", "wmf", [wmf] {
                       std::string b = wmf;
                       b[14] = b[15] = 0;
                       return b;
                     }});
  damages.push_back({"RecordBeyondTheFile", "wmf", [wmf] {
                       std::string b = wmf;
                       Put32(b, 40, 0x7FFFFFFF);
                       return b;
                     }});

  static std::deque<std::string> names;  // row names outlive the table and never move
  std::vector<Row> rows;
  for (const Damage& d : damages) {
    std::string ext = d.extension;
    names.push_back("Picture" + std::string(d.name) + "_" + (ext.empty() ? "NoExtension" : ext));
    const bool intact = std::string(d.name) == "Intact";
    rows.push_back({names.back().c_str(), Sheet::kLayout, [d, ext](Host& h) {
                      const std::string path = h.dir.File(ext.empty() ? "picture" : "picture." + ext);
                      WriteFileBytes(path, d.bytes());
                      TXlsImageObject i{2000, 9000, 20000, 30000, 0, 0, 0, 0, 1, h.Keep(path)};
                      const TXlsTextObject t = Text("rest");
                      return First({h.lib.AddImage(h.job, &i), h.lib.AddText(h.job, &t)});
                    }, XLS_OK, intact ? XLS_OK : XLS_PICTURE_FAILED, XLS_OK, "1 4 'rest'"});
  }
  rows.push_back({"PictureMissing", Sheet::kCell, [](Host& h) {
                    TXlsImageObject i{0, 0, 0, 0, 1, 1, 0, 0, 1, h.Keep(h.dir.File("none.png"))};
                    const TXlsTextObject t = CellText(0, 0, "rest");
                    return First({h.lib.AddImage(h.job, &i), h.lib.AddText(h.job, &t)});
                  }, XLS_OK, XLS_PICTURE_FAILED, XLS_OK, "1 4 'rest'"});
  rows.push_back({"PictureIsAFolderOrEmptyPath", Sheet::kLayout, [](Host& h) {
                    TXlsImageObject i{2000, 9000, 20000, 30000, 0, 0, 0, 0, 1, h.Keep(h.dir.path())};
                    TXlsImageObject j = i;
                    j.path = nullptr;
                    const TXlsTextObject t = Text("rest");
                    return First({h.lib.AddImage(h.job, &i), h.lib.AddImage(h.job, &j), h.lib.AddText(h.job, &t)});
                  }, XLS_OK, XLS_PICTURE_FAILED, XLS_OK, "1 4 'rest'"});
  return rows;
}

std::vector<Row> AllRows() {
  std::vector<Row> rows = CallRows();
  for (auto more : {UnknownJobRows, CellLimitRows, PictureRows})
    for (Row& r : more()) rows.push_back(std::move(r));
  return rows;
}

// A second thread can still look a job up: the call left the table lock free.
void ExpectLockFree(Library& lib) {
  auto probe = std::async(std::launch::async, [&] { return lib.NewPage(-1); });
  ASSERT_EQ(probe.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(probe.get(), XLS_NO_EXPORTER);
}

// xlrd and olefile read the file back, and each needle is in what they print
// (tests/hardening/read_back.py). Under Wine, where they cannot run, the file and its needles
// go to a queue that the Linux side reads afterwards (tests/windows/read_back_queue.py).
void ExpectReadBack(const std::string& file, std::initializer_list<std::string> needles) {
#if defined(_WIN32)
  static std::atomic<int> counter{0};
  const std::string queue = std::string(SHEETOUT_BINARY_DIR) + "/read-back-queue/";
  std::filesystem::create_directories(queue);
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  name += "-" + std::to_string(counter++);
  std::filesystem::copy_file(file, queue + name + ".xls");
  WriteFileBytes(queue + name + ".expect", nlohmann::json(std::vector<std::string>(needles)).dump());
#else
  const auto r = RunCommand("/usr/bin/python3 " +
                            ShellQuote(std::string(SHEETOUT_SOURCE_DIR) + "/tests/hardening/read_back.py") +
                            " " + ShellQuote(file));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  for (const std::string& n : needles) EXPECT_NE(r.output.find(n), std::string::npos) << n << "\n" << r.output;
#endif
}

class BadInput : public ::testing::TestWithParam<Row> {};

TEST_P(BadInput, DocumentedCodeAndTheJobGoesOn) {
  const Row& row = GetParam();
  Host h;
  h.job = h.lib.JobOpen();
  ASSERT_GE(h.job, 0);
  if (row.sheet != Sheet::kNone)
    ASSERT_EQ(h.lib.InitWorksheet(h.job, "Data", 9, 100, 0, 100, row.sheet == Sheet::kCell), XLS_OK);

  EXPECT_EQ(row.call(h), row.expected);
  ExpectLockFree(h.lib);

  EXPECT_EQ(h.lib.FinalizeWorksheet(h.job), row.finalize);
  const std::string file = h.dir.File("out.xls");
  WriteFileBytes(file, "previous");
  ASSERT_EQ(h.lib.FinalizeWorkbook(h.job, file.c_str()), row.save);
  // Content the format cannot hold, never a failed write: the target is an ordinary file.
  EXPECT_EQ(h.lib.GetLastError(h.job, nullptr, 0) > 0, row.save != XLS_OK);
  if (row.save != XLS_OK) {
    char why[200];
    h.lib.GetLastError(h.job, why, sizeof why);
    EXPECT_EQ(std::string(why).rfind(file + " not written: ", 0), 0u) << why;
    EXPECT_EQ(ReadFileBytes(file), "previous");  // kept, and no partial file beside it
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(h.dir.path()),
                            std::filesystem::directory_iterator()), 1);
  }
  if (row.save == XLS_OK) {
    ExpectReadBack(file, {"streams Workbook\n", row.readBack});
  }
  EXPECT_EQ(h.lib.JobClose(h.job), XLS_OK);
}

INSTANTIATE_TEST_SUITE_P(Calls, BadInput, ::testing::ValuesIn(AllRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Output paths that cannot take a file: -3, nothing created or changed, and the job can still
// be saved to a good path.
struct Target {
  const char* name;
  std::function<std::string(TempDir&)> path;  // prepares the folder, returns the path
  const char* reason;                         // what XlsGetLastError says after the path
  bool null = false;                          // pass a null file name instead
};

std::ostream& operator<<(std::ostream& os, const Target& t) { return os << t.name; }

const Target kTargets[] = {
    {"Directory", [](TempDir& d) {
       std::filesystem::create_directory(d.File("folder.xls"));
       WriteFileBytes(d.File("folder.xls/inside"), "kept");
       return d.File("folder.xls");
     }, "is a folder"},
#if defined(_WIN32)
    // Under Wine the device's reason varies; the save fails and leaves nothing all the same.
    {"DeviceNode", [](TempDir&) { return std::string("NUL"); }, ""},
#else
    {"DeviceNode", [](TempDir&) { return std::string("/dev/null"); }, "is not a regular file"},
    {"Fifo", [](TempDir& d) {
       mkfifo(d.File("pipe.xls").c_str(), 0600);
       return d.File("pipe.xls");
     }, "is not a regular file"},
#endif
    {"MissingFolder", [](TempDir& d) { return d.File("missing/out.xls"); }, "folder does not exist"},
    {"FileAsFolder", [](TempDir& d) {
       WriteFileBytes(d.File("plain"), "kept");
       return d.File("plain/out.xls");
#if defined(_WIN32)
     }, "folder does not exist"},  // Windows says the path is not found
#else
     }, "a part of the path is not a folder"},
#endif
    {"TrailingSlash", [](TempDir& d) { return d.File("out.xls/"); }, "ends in a slash: no file name given"},
    {"NameTooLong", [](TempDir& d) { return d.File(std::string(300, 'n') + ".xls"); }, "file name too long"},
    {"EmptyName", [](TempDir&) { return std::string(); }, "no file name given"},
    {"NullName", [](TempDir&) { return std::string(); }, "no file name given", true},
};

std::string LastError(Library& lib, int32_t job) {
  char buffer[1024];
  const int32_t n = lib.GetLastError(job, buffer, sizeof buffer);
  EXPECT_GE(n, 0);
  return buffer;
}

std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(e.path().string() + (e.is_regular_file() ? ":" + ReadFileBytes(e.path().string()) : ""));
  std::sort(names.begin(), names.end());
  return names;
}

class BadTarget : public ::testing::TestWithParam<Target> {};

TEST_P(BadTarget, WriteFailsAndNothingChanges) {
  const Target& target = GetParam();
  Host h;
  h.job = h.lib.JobOpen();
  ASSERT_EQ(h.lib.InitWorksheet(h.job, "Data", 9, 100, 0, 100, 1), XLS_OK);
  const TXlsTextObject t = CellText(0, 0, "kept");
  ASSERT_EQ(h.lib.AddText(h.job, &t), XLS_OK);
  ASSERT_EQ(h.lib.FinalizeWorksheet(h.job), XLS_OK);

  const std::string path = target.path(h.dir);
  const auto before = Listing(h.dir.path());
  EXPECT_EQ(h.lib.FinalizeWorkbook(h.job, target.null ? nullptr : path.c_str()), XLS_WRITE_FAILED);
  const std::string expected = "cannot write " + (path.empty() ? std::string("\"\"") : path) + ": ";
  if (target.reason[0] == '\0')
    EXPECT_EQ(LastError(h.lib, h.job).rfind(expected, 0), 0u) << LastError(h.lib, h.job);
  else
    EXPECT_EQ(LastError(h.lib, h.job), expected + target.reason);
  EXPECT_EQ(Listing(h.dir.path()), before);
#if !defined(_WIN32)
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
#endif

  const std::string good = h.dir.File("good.xls");
  EXPECT_EQ(h.lib.FinalizeWorkbook(h.job, good.c_str()), XLS_OK);
  ExpectReadBack(good, {"sheets 1"});
  EXPECT_EQ(h.lib.JobClose(h.job), XLS_OK);
}

// One workbook with the hostile input that still saves: the full readers open it too.
TEST(HostileWorkbook, OpensInLibreOfficeAndApachePoi) {
  Host h;
  h.job = h.lib.JobOpen();
  const char* const names[] = {"   ", "\t\x01\x1F", "a[b]:c*d?e/f\\g'", "Same", "same",
                               kInvalidUtf8.c_str()};
  const std::string longest(65535, 'y');
  int sheet = 0;
  for (const char* name : names) {
    const bool cellMode = sheet % 2 == 1;
    ASSERT_EQ(h.lib.InitWorksheet(h.job, name, INT32_MIN, INT32_MAX, -1, 1 + sheet * 1000, cellMode), XLS_OK);
    TXlsTextObject a = cellMode ? CellText(255, 65535, kInvalidUtf8.c_str())
                                : TextAt(INT32_MAX - 9000, INT32_MAX - 9000, INT32_MAX, INT32_MAX, kInvalidUtf8.c_str());
    a.rotation = INT32_MAX;
    a.fontName = kLongText.c_str();
    a.fontSize = INT32_MAX;
    a.fontColor = 0x80FFFFFF;
    TXlsTextObject b = cellMode ? CellText(0, 0, longest.c_str()) : TextAt(0, 0, 1000, 1000, longest.c_str());
    b.numberFormat = kInvalidUtf8.c_str();
    const TXlsLineObject l = Line(INT32_MIN, 0, INT32_MAX, 0);
    TXlsImageObject i{5000, 5000, 9000, 9000, 3, 3, 0, 0, 1, h.Keep(h.dir.File("missing.png"))};
    EXPECT_EQ(First({h.lib.AddText(h.job, &a), h.lib.AddText(h.job, &b), h.lib.NewPage(h.job),
                     h.lib.AddLine(h.job, &l), h.lib.AddImage(h.job, &i)}), XLS_OK);
    EXPECT_EQ(h.lib.FinalizeWorksheet(h.job), XLS_PICTURE_FAILED);
    ++sheet;
  }
  const std::string file = h.dir.File("hostile.xls");
  ASSERT_EQ(h.lib.FinalizeWorkbook(h.job, file.c_str()), XLS_OK);
  ExpectReadBack(file, {"sheets 6"});

  const ProcessResult lo = ConvertWithLibreOffice(file, h.dir.path(), "csv");
  EXPECT_EQ(lo.exitCode, 0) << lo.output;
  size_t csvFiles = 0;
  for (const auto& e : std::filesystem::directory_iterator(h.dir.path()))
    csvFiles += e.path().extension() == ".csv";
  EXPECT_EQ(csvFiles, 6u) << lo.output;

  const ProcessResult viewer = RunBiffViewer(file);
  EXPECT_EQ(viewer.exitCode, 0) << viewer.output.substr(0, 2000);
  EXPECT_EQ(viewer.output.find("Exception"), std::string::npos);
  EXPECT_EQ(ReadWithPoi(file)["sheets"].size(), 6u);
  EXPECT_EQ(h.lib.JobClose(h.job), XLS_OK);
}

// A host that loads and unloads the library again and again: unloading releases everything,
// also the jobs and worksheets still open (LeakSanitizer reports what it does not).
TEST(Unload, ReleasesEverythingStillHeld) {
  TempDir dir;
  for (int load = 0; load < 3; ++load) {
    Library lib;
    const int32_t saved = lib.JobOpen();
    ASSERT_EQ(lib.InitWorksheet(saved, "Sheet1", 9, 100, 0, 100, 0), XLS_OK);
    ASSERT_EQ(lib.InitWorksheet(saved, nullptr, 9, 100, 0, 100, 1), XLS_OK);
    const TXlsTextObject t = CellText(0, 0, "12,5");
    ASSERT_EQ(lib.AddText(saved, &t), XLS_OK);
    ASSERT_EQ(lib.FinalizeWorksheet(saved), XLS_OK);
    ASSERT_EQ(lib.FinalizeWorkbook(saved, dir.File("unload.xls").c_str()), XLS_OK);
    const int32_t open = lib.JobOpen();  // left open, with a worksheet being filled
    ASSERT_EQ(lib.InitWorksheet(open, "open", 9, 100, 0, 100, 0), XLS_OK);
    ASSERT_EQ(lib.AddText(open, &t), XLS_OK);
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, BadTarget, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
