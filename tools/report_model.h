// What a JSON report holds, once read and checked: sheet settings, page objects and cells.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/kpaRange.h"
#include "sheetout.h"

namespace sheetout::cli {

// Input that is not a good report: malformed JSON (SyntaxError) or a value that breaks the
// contract (ReportError).
class BadReport : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Keeps the keys in file order, so that errors name the first offending key as written.
using Json = nlohmann::ordered_json;

// One object of a page, as the record the library takes. The record's string pointers stay
// null; the strings live beside it and are attached when the record is handed over.
struct PageObject {
  enum class Kind { Text, Line, Rect, Image } kind = Kind::Text;
  TXlsTextObject text{};
  TXlsLineObject line{};
  TXlsRectangleObject rect{};
  TXlsImageObject image{};
  std::string textValue;
  std::optional<std::string> fontName;
  std::optional<std::string> numberFormat;
  std::string path;  // image: as written in the report
  uint32_t keys = 0;  // texts and images: the ObjectKey bits of the keys given
};

// Keys of texts and images that only one mode reads (a bit each in PageObject::keys).
enum ObjectKey : uint32_t {
  kKeyRect = 1u << 0, kKeyCell = 1u << 1, kKeyNumberFormat = 1u << 2, kKeyFont = 1u << 3,
  kKeyHAlign = 1u << 4, kKeyVAlign = 1u << 5, kKeyBorders = 1u << 6, kKeyFill = 1u << 7,
  kKeyRotation = 1u << 8,
};

// One entry of a cells-form sheet: only what the entry states is applied, so a later entry
// for the same cells adds to an earlier one.
struct CellItem {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // 0-based, inclusive
  std::optional<platform::TVariant> value;
  std::optional<std::string> formula;  // without a leading "="
  std::optional<std::string> numberFormat;
  std::optional<std::string> fontName;
  std::optional<int32_t> fontSize;
  std::optional<int32_t> fontCharset;
  std::optional<uint32_t> fontColor;
  std::optional<bool> bold, italic, underline, strikeOut;
  std::optional<uint8_t> fillPattern;
  std::optional<uint32_t> fillColor, fillBackColor;
  std::vector<std::pair<TkpaXLSBorderEdge, TkpaXLSBorder>> borders;
  std::optional<uint8_t> hAlign, vAlign, rotation;
  std::optional<bool> wrap;
};

// The settings of one sheet, complete only after the whole sheet object has been read.
struct SheetHeader {
  enum class Form { Pages, Cells };
  Form form = Form::Pages;
  std::string name;       // after the first pass: the final, unique name
  bool hasName = false;
  std::string namePath;   // JSON path of the name, for errors found across sheets
  int32_t mode = XLS_MODE_LAYOUT;
  int32_t paperSize = 9;
  int32_t scale = 100;
  bool landscape = false;
  int32_t resolution = 100;
  std::optional<std::string> decimalSeparator, thousandSeparator;
  std::string decimalSeparatorPath, thousandSeparatorPath;  // where they were given
  std::optional<Json> pageSetup;  // checked; applied over what XlsInitWorksheet set
  std::vector<std::pair<int32_t, double>> columnWidths;  // 0-based column, characters
  std::string columnWidthsPath;                          // where they were given
  std::vector<std::pair<int32_t, double>> rowHeights;    // 0-based row, points
  std::vector<int32_t> pageBreaks;                       // 0-based rows that start a page
  // Keys that only one form accepts, with their paths, checked when the form is known.
  std::vector<std::string> pagesOnlyKeys, cellsOnlyKeys;
};

}  // namespace sheetout::cli
