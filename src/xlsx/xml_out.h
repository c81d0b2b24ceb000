// One XML part of the package, written into its zip entry as it is produced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xlsx/zip_writer.h"

namespace sheetout::xlsx {

class TXmlOut {
 public:
  // Begins the entry and writes the XML declaration.
  TXmlOut(TZipWriter& zip, const std::string& name);
  TXmlOut(const TXmlOut&) = delete;
  TXmlOut& operator=(const TXmlOut&) = delete;

  TXmlOut& Raw(std::string_view markup) {
    buffer_.append(markup);
    if (buffer_.size() >= kFlushAt) Flush();
    return *this;
  }
  // A text of the library (UTF-8, Windows-1252 for stray bytes) as element content or as an
  // attribute value: markup characters as entities, characters that XML cannot carry as the
  // format's _xHHHH_ escapes.
  TXmlOut& Text(std::string_view text) { return Escaped(text, false); }
  TXmlOut& Attr(std::string_view text) { return Escaped(text, true); }
  TXmlOut& Int(int64_t v);
  // The shortest text that reads back as the same double.
  TXmlOut& Num(double v);
  // A cell reference such as "AB12" for zero-based column and row.
  TXmlOut& CellRef(int32_t col, int32_t row);
  // Ends the part.
  void Close();

 private:
  static constexpr size_t kFlushAt = 64 * 1024;
  TXmlOut& Escaped(std::string_view text, bool attribute);
  void Flush();

  TZipWriter& zip_;
  std::string buffer_;
};

// Whether a text begins or ends with white space that XML would let go without
// xml:space="preserve".
bool NeedsSpacePreserved(std::string_view text);

}  // namespace sheetout::xlsx
