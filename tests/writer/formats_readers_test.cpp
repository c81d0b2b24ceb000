// A workbook full of fonts, colours, fills, borders and number formats, saved and read back
// by xlrd with its formatting: what the reader sees is what the model asked for.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats_reference.h"
#include "model/kpaExcel.h"
#include "support/process.h"
#include "writer/kpaFormats.h"

using namespace sheetout;
using reference::Rgb;

namespace {

// '*' in the expectation stands for any run of digits (a colour index chosen by the palette).
bool Matches(const std::string& expected, const std::string& actual) {
  // A star takes as many digits as it can and needs at least one: "*:ABCDEF" matches "24:ABCDEF"
  // but not ":ABCDEF". Nothing is given back, so a star must not be followed by a digit in the
  // expectation.
  size_t a = 0;
  for (size_t e = 0; e < expected.size(); ++e) {
    if (expected[e] == '*') {
      const size_t start = a;
      while (a < actual.size() && std::isdigit(static_cast<unsigned char>(actual[a]))) ++a;
      if (a == start) return false;
    } else if (a >= actual.size() || actual[a++] != expected[e]) {
      return false;
    }
  }
  // Text left over in the actual line is a mismatch too.
  return a == actual.size();
}

// setup is a plain function pointer, so the lambdas in the table can't capture anything.
struct Case {
  const char* what;
  int32_t width;  // cells
  void (*setup)(TkpaXLSStyle&);
  // font name|height|weight|italic underline struck|font colour|format|alignment|left|right|
  // top|bottom|diagonals|fill pattern|pattern colour|background colour (as the oracle prints)
  const char* expected;
};

// The order of the cases matters: fonts are numbered and new colours get their slots as the rows
// come, and the checks at the end of the test rely on both. An expected colour index is a number
// where the slot is known and a star where the palette picks it.
const Case kCases[] = {
    {"model defaults", 1, [](TkpaXLSStyle&) {},
     "Arial|200|400|0 0 0|8:000000|General|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|"
     "0:0:000000|0 0 0:0:000000|0|8:000000|8:000000"},
    {"bold italic, aligned, number format", 1, [](TkpaXLSStyle& r) {
       // Heights are read back in twentieths of a point, so 12 points give 240. Bold shows only as
       // weight 700, italic as the first of the three flags.
       r.Font.Name = "Times New Roman", r.Font.Size = 12, r.Font.Style = fsBold | fsItalic;
       r.Font.Color = Rgb(0xFF0000);
       r.NumberFormat = "0.00";
       r.HorzAlign = 2, r.VertAlign = 1, r.WrapText = 1, r.Rotation = 90;
     },
     "Times New Roman|240|700|1 0 0|10:FF0000|0.00|2 1 1 90|0:0:000000|0:0:000000|"
     "0:0:000000|0:0:000000|0 0 0:0:000000|0|8:000000|8:000000"},
    {"underline, strike-out, new colour, built-in currency format, four borders", 1,
     [](TkpaXLSStyle& r) {
       r.Font.Name = "Courier New", r.Font.Size = 14, r.Font.Style = fsUnderline | fsStrikeOut;
       // This is the first colour the default palette lacks, so it takes the first replaceable
       // slot, index 24. A case with another new colour placed before this one would move it.
       r.Font.Color = Rgb(0x123456);
       r.NumberFormat = BuiltInFormats()[2].Code;
       // The oracle prints an edge as line style, colour index and colour, so this one reads
       // 1:10:FF0000.
       r.Borders.Items(beLeft) = {Rgb(0xFF0000), 1, 0};
       r.Borders.Items(beRight) = {Rgb(0x0000FF), 2, 0};
       r.Borders.Items(beTop) = {Rgb(0x00FF00), 3, 0};
       r.Borders.Items(beBottom) = {Rgb(0x000000), 6, 0};
     },
     "Courier New|280|400|0 1 1|24:123456|#,##0.00\"\xD1\x80.\";\\-#,##0.00\"\xD1\x80.\"|"
     "0 2 0 0|1:10:FF0000|2:12:0000FF|3:11:00FF00|6:8:000000|0 0 0:0:000000|0|8:000000|8:000000"},
    {"Cyrillic font name, window-text colour, grey 50 % over two cells", 2,
     [](TkpaXLSStyle& r) {
       r.Font.Name = "\xD0\xA2\xD0\xB0\xD1\x85\xD0\xBE\xD0\xBC\xD0\xB0", r.Font.Size = 9;
       // The system colour is resolved before the palette is searched, so it comes back as plain
       // black, index 8.
       r.Font.Color = 0x80000008;
       r.NumberFormat = "0.000%";
       // Model patterns are not file codes: 8 is stored as 2, and below 4 as 7, 17 as 1 and 19 as
       // 6.
       r.FillPattern = 8, r.FillColor = Rgb(0xABCDEF), r.FillBackColor = Rgb(0xFFFF00);
     },
     "\xD0\xA2\xD0\xB0\xD1\x85\xD0\xBE\xD0\xBC\xD0\xB0|180|400|0 0 0|8:000000|0.000%|0 2 0 0|"
     "0:0:000000|0:0:000000|0:0:000000|0:0:000000|0 0 0:0:000000|2|*:ABCDEF|13:FFFF00"},
    {"both diagonals, the down pattern", 1, [](TkpaXLSStyle& r) {
       // An XF has room for one diagonal style and colour. Both directions are switched on, but
       // the up diagonal's 10 and 0F0F0F are what remains; the red is lost.
       r.Borders.Items(beDiagonalDown) = {Rgb(0xFF0000), 1, 0};
       r.Borders.Items(beDiagonalUp) = {Rgb(0x0F0F0F), 10, 0};
       r.FillPattern = 4, r.FillColor = Rgb(0x808080), r.FillBackColor = Rgb(0xFFFFFF);
     },
     "Arial|200|400|0 0 0|8:000000|General|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|"
     "0:0:000000|1 1 10:*:0F0F0F|7|23:808080|9:FFFFFF"},
    {"solid fill in a new colour", 1, [](TkpaXLSStyle& r) {
       // Only the pattern colour is set, so the background keeps the model's default, which reads
       // back as index 8.
       r.FillPattern = 17, r.FillColor = Rgb(0x00FF80);
     },
     "Arial|200|400|0 0 0|8:000000|General|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|"
     "0:0:000000|0 0 0:0:000000|1|*:00FF80|8:000000"},
    {"values without defined bits", 1, [](TkpaXLSStyle& r) {
       // Undefined values fall back one by one: horizontal 0, vertical 2, rotation 0, no left line
       // and no fill. The fill colour is still stored, hence 10:FF0000 beside pattern 0.
       r.HorzAlign = 9, r.VertAlign = 7, r.Rotation = 200;
       r.Borders.Items(beLeft) = {Rgb(0xFF0000), 14, 0};
       r.FillPattern = 30, r.FillColor = Rgb(0xFF0000);
     },
     "Arial|200|400|0 0 0|8:000000|General|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|"
     "0:0:000000|0 0 0:0:000000|0|10:FF0000|8:000000"},
    {"a format code", 1, [](TkpaXLSStyle& r) { r.NumberFormat = "0.00E+00"; },
     "Arial|200|400|0 0 0|8:000000|0.00E+00|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|"
     "0:0:000000|0 0 0:0:000000|0|8:000000|8:000000"},
    {"the same code in other letter case shares it", 1,
     [](TkpaXLSStyle& r) { r.NumberFormat = "0.00e+00"; },
     "Arial|200|400|0 0 0|8:000000|0.00E+00|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|"
     "0:0:000000|0 0 0:0:000000|0|8:000000|8:000000"},
    {"largest defined values, vertical stripes", 1, [](TkpaXLSStyle& r) {
       // These are the last values that pass unchanged, the counterpart of the case with undefined
       // ones. Rotation 255 is defined although 200 is not.
       r.HorzAlign = 6, r.VertAlign = 3, r.Rotation = 255;
       r.Borders.Items(beBottom) = {Rgb(0x333333), 13, 0};
       r.FillPattern = 19, r.FillColor = Rgb(0x0000FF), r.FillBackColor = Rgb(0xC0C0C0);
     },
     "Arial|200|400|0 0 0|8:000000|General|6 3 0 255|0:0:000000|0:0:000000|0:0:000000|"
     "13:63:333333|0 0 0:0:000000|6|12:0000FF|22:C0C0C0"},
};

// Further fonts and fills in colours of their own, up to the palette's 32 free slots.
constexpr int kColourRows = 13;
// Model colours keep red in the lowest byte. Row 1 gives 0x00234567, which Hex6 prints as
// "674523".
uint32_t FontColour(int i) { return 0x00204060u + static_cast<uint32_t>(i) * 0x00030507u; }
// No byte carries into the next for the 13 rows, and no fill colour equals a font colour. The rows
// thus ask for 26 different colours, and each needs a slot of its own: a colour without one would
// be replaced by the nearest and fail the comparison.
uint32_t FillColour(int i) { return 0x00A08060u + static_cast<uint32_t>(i) * 0x00050301u; }
// Turns the model's byte order into the RRGGBB text the oracle prints. The buffer holds six digits
// and the terminator.
std::string Hex6(uint32_t bgr) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
  return buf;
}

}  // namespace

// Each row is written once as a range and once as the line the oracle should print for it. The
// file is then saved, read by two independent readers and compared.
TEST(FormatsReaders, XlrdReadsTheFormatsTheModelAskedFor) {
  TkpaXLSWorkbook wb;
  TkpaXLSWorksheet* ws = wb.AddWorksheet();
  int32_t row = 0;
  // The key is sheet, row and column as the oracle prints them, such as "0 3 0".
  std::map<std::string, std::string> expected;
  for (const Case& c : kCases) {
    TkpaXLSRange* r = ws->AddRange(0, row, c.width - 1, row);
    c.setup(*r->Restyle());
    r->SetValue(platform::TVariant(std::string(c.what)));
    // The last field is the merged area, rows before columns: the two-cell case in row 3 ends in
    // "3-3/0-1", a single cell in "-".
    expected["0 " + std::to_string(row) + " 0"] =
        std::string(c.expected) + "|" +
        (c.width > 1 ? std::to_string(row) + "-" + std::to_string(row) + "/0-1" : "-");
    ++row;
  }
  for (int i = 0; i < kColourRows; ++i, ++row) {
    TkpaXLSRange* r = ws->AddRange(0, row, 0, row);
    {
      // The block ends the life of style before SetValue uses the range again.
      auto style = r->Restyle();
      style->Font.Name = "Verdana";
      // A size and colour per row keep the 13 Verdana fonts from sharing an entry, which the font
      // count at the end relies on.
      style->Font.Size = 8 + i;
      style->Font.Color = FontColour(i);
      style->FillPattern = 17;
      style->FillColor = FillColour(i);
    }
    r->SetValue(platform::TVariant(double(i)));
    // Size 8 reads back as 160, and fill pattern 17 as file code 1.
    expected["0 " + std::to_string(row) + " 0"] =
        "Verdana|" + std::to_string((8 + i) * 20) + "|400|0 0 0|*:" + Hex6(FontColour(i)) +
        "|General|0 2 0 0|0:0:000000|0:0:000000|0:0:000000|0:0:000000|0 0 0:0:000000|1|*:" +
        Hex6(FillColour(i)) + "|8:000000|-";
  }

  sheetout::testing::TempDir dir;
  const std::string file = dir.File("formats.xls");
  wb.SaveToFile(file);
  const auto result = sheetout::testing::RunOracle("formats_cells.py", {file});
  ASSERT_EQ(result.exitCode, 0) << result.output;

  std::map<std::string, std::string> actual;
  std::string palette;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) {
    // One line carries the palette; the others are a cell key, a bar and the cell's format.
    if (line.rfind("palette ", 0) == 0) {
      palette = line;
      continue;
    }
    // The key contains no bar, so the first one ends it and the rest stay in the format.
    const size_t bar = line.find('|');
    actual[line.substr(0, bar)] = line.substr(bar + 1);
  }
  // Only expected cells are looked up, so further lines, such as one for the second cell of the
  // merged range, do no harm.
  for (const auto& [cell, want] : expected) {
    ASSERT_TRUE(actual.count(cell)) << "cell " << cell << " missing\n" << result.output;
    EXPECT_TRUE(Matches(want, actual[cell])) << "cell " << cell << "\n  want " << want
                                             << "\n  read " << actual[cell];
  }
  // The first new colour (a font's) took the first replaceable slot.
  EXPECT_EQ(palette.substr(8 + 7 * 16, 6), "123456") << palette;

  // Apache POI parses every record of the same file and sees the same fonts and palette.
  const auto poi = sheetout::testing::RunCommand(
      "java -cp '/usr/share/java/*' org.apache.poi.hssf.dev.BiffViewer " +
      sheetout::testing::ShellQuote(file));
  ASSERT_EQ(poi.exitCode, 0) << poi.output;
  // The dump is searched as well, so an exception printed in it fails the test even when the exit
  // code is 0.
  EXPECT_EQ(poi.output.find("Exception"), std::string::npos) << poi.output;
  std::vector<std::string> fontNames;
  std::vector<int> slot16;  // red, green, blue of colour index 24
  std::istringstream viewer(poi.output);
  int colorNum = -1;
  for (std::string line; std::getline(viewer, line);) {
    if (line.rfind("    .fontname      = ", 0) == 0) fontNames.push_back(line.substr(21));
    // The number stays set until the next colour header, so the component lines that follow belong
    // to it.
    if (line.rfind("* colornum      = ", 0) == 0) colorNum = std::stoi(line.substr(18));
    const size_t eq = line.find(" = ");
    // Component lines are indented by exactly two spaces; deeper ones are passed over.
    if (colorNum == 16 && eq != std::string::npos && line.rfind("  ", 0) == 0 &&
        line[2] != ' ')
      slot16.push_back(std::stoi(line.substr(eq + 3)));
  }
  // Seven cases keep the model's default Arial and share one record. It is separate from the four
  // default fonts because its colour is plain black, not the window-text system colour.
  ASSERT_EQ(fontNames.size(), 4u + 4u + kColourRows);  // defaults, four case fonts, Verdanas
  EXPECT_EQ(fontNames[4], "Arial");
  EXPECT_EQ(fontNames[5], "Times New Roman");
  EXPECT_EQ(fontNames[6], "Courier New");
  EXPECT_EQ(fontNames[8], "Verdana");
  EXPECT_EQ(slot16, (std::vector<int>{0x12, 0x34, 0x56}));
}
