#include "xlsx/xlsx_styles.h"

#include <algorithm>

#include "platform/system_colors.h"
#include "platform/text.h"
#include "writer/kpaFormats.h"
#include "writer/kpaXF.h"

namespace sheetout::xlsx {
namespace {

// Marks a colour whose low 24 bits are a system colour index instead of blue, green and red.
constexpr uint32_t kSystemColorBit = 0x80000000;

// The pattern names by the file's fill code 0 to 18.
constexpr const char* kPatternNames[19] = {
    "none",         "solid",        "mediumGray",     "darkGray",     "lightGray",
    "darkHorizontal", "darkVertical", "darkDown",     "darkUp",       "darkGrid",
    "darkTrellis",  "lightHorizontal", "lightVertical", "lightDown",  "lightUp",
    "lightGrid",    "lightTrellis", "gray125",        "gray0625",
};

// The line style names by border line style 1 to 13.
constexpr const char* kBorderStyleNames[14] = {
    nullptr,  "thin",         "medium",     "dashed",     "dotted",
    "thick",  "double",       "hair",       "mediumDashed", "dashDot",
    "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot",
};

// Number formats that every reader knows by number and that show the same in every locale.
struct BuiltInCode {
  int32_t Id;
  const char* Code;
};
constexpr BuiltInCode kBuiltInCodes[] = {
    {1, "0"},           {2, "0.00"},         {3, "#,##0"},          {4, "#,##0.00"},
    {9, "0%"},          {10, "0.00%"},       {11, "0.00E+00"},      {12, "# ?/?"},
    {13, "# ?" "?/?" "?"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"},
    {21, "h:mm:ss"},    {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"}, {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"},
    {46, "[h]:mm:ss"},  {47, "mmss.0"},      {48, "##0.0E+0"},      {49, "@"},
};

// Null, for 0 and for values above 6, makes Write leave the attribute out, and the reader's
// default applies.
const char* HorizontalName(uint8_t v) {
  static constexpr const char* kNames[7] = {nullptr, "left", "center", "right",
                                            "fill", "justify", "centerContinuous"};
  return v <= 6 ? kNames[v] : nullptr;
}
const char* VerticalName(uint8_t v) {
  static constexpr const char* kNames[4] = {"top", "center", nullptr, "justify"};
  return v <= 3 ? kNames[v] : nullptr;  // bottom is the default
}

void WriteColor(TXmlOut& out, const char* element, uint32_t color) {
  out.Raw("<").Raw(element).Raw(" rgb=\"").Raw(ArgbOf(color)).Raw("\"/>");
}

}  // namespace

// Gives eight hex digits with the alpha fixed at FF; WriteFrame cuts off those first two. A system
// colour is looked up at the time of the call, so the file holds the colour then in force.
std::string ArgbOf(uint32_t color) {
  const uint32_t bgr =
      ((color & kSystemColorBit) ? platform::GetSysColor(color & 0x00FFFFFF) : color) & 0xFFFFFF;
  static const char kHex[] = "0123456789ABCDEF";
  // Swaps the outer bytes, since the model keeps red lowest: 0x204060 becomes 0x604020 and the
  // text "FF604020".
  const uint32_t rgb = ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | (bgr >> 16);
  std::string s = "FF";
  for (int shift = 20; shift >= 0; shift -= 4) s.push_back(kHex[(rgb >> shift) & 15]);
  return s;
}

const char* PatternName(uint8_t fillPattern) { return kPatternNames[FillPatternCode(fillPattern)]; }

// Null for line style 0, which callers take as no line. XFLineStyle must stay within 0 to 13, the
// bounds of the table.
const char* BorderStyleName(uint8_t lineStyle) { return kBorderStyleNames[XFLineStyle(lineStyle)]; }

size_t TXlsxStyles::HashOfBorders(const TkpaXLSBorders& b) {
  size_t h = 0;
  for (const TkpaXLSBorder& edge : b.Edges) h = h * 0x9E3779B97F4A7C15ull + HashOf(edge);
  return h;
}

size_t TXlsxStyles::HashOfFill(const FillKey& f) {
  // In 64 bits on every target: shifting a 32-bit size_t by 32 is undefined.
  return static_cast<size_t>((uint64_t{f.Fore} << 32 ^ f.Back) * 31 + f.Code);
}

TXlsxStyles::TXlsxStyles() {
  // Cell format 0 uses font 0, fill 0, border 0 and no number format.
  cellFormats_.push_back({0, 0, 0, 0, 0, 2, 0, 0});
  for (const rkpaFormatEntry& f : BuiltInFormats()) {
    numFmts_.push_back({f.Code, f.Number});
    numFmtNames_.Add(f.Code, f.Number);
  }
  for (const BuiltInCode& b : kBuiltInCodes) numFmtNames_.Add(b.Code, b.Id);
}

// A code equal to a known one, also ignoring case, takes its number, as in the 97-2003 file.
int32_t TXlsxStyles::NumFmtOf(const std::string& code) {
  if (code.empty()) return 0;
  const auto [id, added] = numFmtNames_.NumberOf(code, [this] { return nextCustom_; });
  if (added) numFmts_.push_back({code, nextCustom_++});
  return id;
}

int32_t TXlsxStyles::CellFormatOf(const TkpaXLSStyle& style) {
  const auto [position, added] = styles_.Intern(style);
  if (!added) return position + 1;
  CellFormat f{};
  f.Font = fonts_.Intern(style.Font).first + 1;
  const uint8_t code = FillPatternCode(style.FillPattern);
  f.Fill = code == 0 ? 0 : fills_.Intern(FillKey{code, style.FillColor, style.FillBackColor}).first + 2;
  f.Border = style.Borders == TkpaXLSBorders{} ? 0 : borders_.Intern(style.Borders).first + 1;
  f.NumFmt = NumFmtOf(style.NumberFormat);
  f.HorzAlign = style.HorzAlign;
  f.VertAlign = style.VertAlign;
  f.WrapText = style.WrapText;
  f.Rotation = style.Rotation <= 180 || style.Rotation == 255 ? style.Rotation : 0;
  cellFormats_.push_back(f);
  return position + 1;
}

void TXlsxStyles::Write(TZipWriter& zip) const {
  TXmlOut out(zip, "xl/styles.xml");
  out.Raw("<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
  out.Raw("<numFmts count=\"").Int(static_cast<int64_t>(numFmts_.size())).Raw("\">");
  for (const NumFmt& f : numFmts_)
    out.Raw("<numFmt numFmtId=\"").Int(f.Id).Raw("\" formatCode=\"").Attr(f.Code).Raw("\"/>");
  out.Raw("</numFmts>");

  // Font 0 is the workbook's default font, on which the column widths are measured.
  TkpaXLSFont defaultFont;
  defaultFont.Color = kSystemColorBit | 8;  // window text
  out.Raw("<fonts count=\"").Int(fonts_.Count() + 1).Raw("\">");
  for (int32_t i = -1; i < fonts_.Count(); ++i) {
    const TkpaXLSFont& font = i < 0 ? defaultFont : fonts_[i];
    out.Raw("<font>");
    if (font.Style & fsBold) out.Raw("<b/>");
    if (font.Style & fsItalic) out.Raw("<i/>");
    if (font.Style & fsStrikeOut) out.Raw("<strike/>");
    if (font.Style & fsUnderline) out.Raw("<u/>");
    // The sizes that spreadsheet programs offer.
    out.Raw("<sz val=\"").Int(std::clamp<int32_t>(font.Size, 1, 409)).Raw("\"/>");
    WriteColor(out, "color", font.Color);
    out.Raw("<name val=\"")
        .Attr(platform::TruncateChars(font.Name, TkpaXLSFont::kMaxNameChars))
        .Raw("\"/>");
    if (font.Pitch != 0) out.Raw("<family val=\"").Int(font.Pitch).Raw("\"/>");
    out.Raw("<charset val=\"").Int(font.Charset).Raw("\"/></font>");
  }
  out.Raw("</fonts>");

  // Fills 0 and 1 are the two that every reader expects first.
  out.Raw("<fills count=\"").Int(fills_.Count() + 2).Raw("\">");
  out.Raw("<fill><patternFill patternType=\"none\"/></fill>");
  out.Raw("<fill><patternFill patternType=\"gray125\"/></fill>");
  for (const FillKey& fill : fills_.Entries()) {
    out.Raw("<fill><patternFill patternType=\"").Raw(kPatternNames[fill.Code]).Raw("\">");
    WriteColor(out, "fgColor", fill.Fore);
    WriteColor(out, "bgColor", fill.Back);
    out.Raw("</patternFill></fill>");
  }
  out.Raw("</fills>");

  // Border 0 has no line.
  const TkpaXLSBorders noBorders{};
  out.Raw("<borders count=\"").Int(borders_.Count() + 1).Raw("\">");
  for (int32_t i = -1; i < borders_.Count(); ++i) {
    const TkpaXLSBorders& b = i < 0 ? noBorders : borders_[i];
    const bool down = XFLineStyle(b.Items(beDiagonalDown).LineStyle) != 0;
    const bool up = XFLineStyle(b.Items(beDiagonalUp).LineStyle) != 0;
    out.Raw("<border");
    if (up) out.Raw(" diagonalUp=\"1\"");
    if (down) out.Raw(" diagonalDown=\"1\"");
    out.Raw(">");
    auto edge = [&](const char* element, const TkpaXLSBorder& e) {
      out.Raw("<").Raw(element);
      if (const char* name = BorderStyleName(e.LineStyle)) {
        out.Raw(" style=\"").Raw(name).Raw("\">");
        WriteColor(out, "color", e.Color);
        out.Raw("</").Raw(element).Raw(">");
      } else {
        out.Raw("/>");
      }
    };
    edge("left", b.Items(beLeft));
    edge("right", b.Items(beRight));
    edge("top", b.Items(beTop));
    edge("bottom", b.Items(beBottom));
    // One style and colour for both diagonals: the up diagonal's when it is drawn.
    edge("diagonal", up ? b.Items(beDiagonalUp) : b.Items(beDiagonalDown));
    out.Raw("</border>");
  }
  out.Raw("</borders>");

  out.Raw("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
          "</cellStyleXfs>");
  out.Raw("<cellXfs count=\"").Int(static_cast<int64_t>(cellFormats_.size())).Raw("\">");
  for (const CellFormat& f : cellFormats_) {
    out.Raw("<xf numFmtId=\"").Int(f.NumFmt).Raw("\" fontId=\"").Int(f.Font);
    out.Raw("\" fillId=\"").Int(f.Fill).Raw("\" borderId=\"").Int(f.Border);
    out.Raw("\" xfId=\"0\"");
    if (&f == cellFormats_.data()) {
      out.Raw("/>");
      continue;
    }
    out.Raw(" applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\""
            " applyAlignment=\"1\"><alignment");
    if (const char* h = HorizontalName(f.HorzAlign)) out.Raw(" horizontal=\"").Raw(h).Raw("\"");
    if (const char* v = VerticalName(f.VertAlign)) out.Raw(" vertical=\"").Raw(v).Raw("\"");
    if (f.Rotation != 0) out.Raw(" textRotation=\"").Int(f.Rotation).Raw("\"");
    if (f.WrapText) out.Raw(" wrapText=\"1\"");
    out.Raw("/></xf>");
  }
  out.Raw("</cellXfs>");
  out.Raw("<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
          "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>");
  out.Close();
}

}  // namespace sheetout::xlsx
