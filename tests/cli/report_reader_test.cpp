// The JSON report reader on buffers: which records and calls a report turns into.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "json_fields.h"
#include "json_locate.h"
#include "report_check.h"
#include "report_objects.h"
#include "report_reader.h"


namespace sheetout::cli {
namespace {

// Records what the reader hands over, as a readable event list plus the objects.
class RecordingSink : public ReportSink {
 public:
  // Calls of all kinds go into one list, so a test can compare their order as well as their
  // number.
  std::vector<std::string> events;
  std::vector<PageObject> objects;
  std::vector<CellItem> cells;

  void BeginSheet(size_t index, const SheetHeader& h) override {
    events.push_back("sheet " + std::to_string(index) + " " + h.name);
  }
  void BeginPage() override { events.push_back("page"); }
  void AddObject(const PageObject& o, const ItemPath& path) override {
    events.push_back("object " + path.str());
    objects.push_back(o);
  }
  void AddCell(const CellItem& c, const ItemPath& path) override {
    events.push_back("cell " + path.str());
    cells.push_back(c);
  }
  void EndSheet(const SheetHeader&) override { events.push_back("end"); }
};

// Reads a good report: it gives no error.
void ReadGood(std::string_view report, ReportSink& sink,
              const std::vector<SheetHeader>* sheets = nullptr) {
  Diagnostics diag;
  ReadReport(report, sink, diag, sheets);
  // Counts errors collected in diag; a ReportError thrown by ReadReport would fail the test by
  // itself.
  EXPECT_EQ(diag.errors(), 0u);
}

PageObject OneObject(const std::string& object) {
  RecordingSink sink;
  ReadGood(R"({"sheets": [{"pages": [[)" + object + "]]}]}", sink);
  EXPECT_EQ(sink.objects.size(), 1u);
  // An empty list has already failed the check above; the default object avoids indexing an empty
  // vector, and the test goes on.
  return sink.objects.empty() ? PageObject() : sink.objects[0];
}

TEST(ReportReader, MissingKeysGiveTheDocumentedDefaults) {
  const PageObject t = OneObject(R"({"type": "text", "rect": [1, 2, 3, 4]})");
  EXPECT_EQ(t.kind, PageObject::Kind::Text);
  EXPECT_EQ(t.text.x1, 1);
  EXPECT_EQ(t.text.y2, 4);
  EXPECT_EQ(t.text.vertAlign, 2);  // bottom
  EXPECT_EQ(t.text.horzAlign, 0);
  EXPECT_EQ(t.text.fontSize, 10);
  EXPECT_EQ(t.text.fontCharset, 1);
  EXPECT_EQ(t.text.fontColor, 0u);
  EXPECT_EQ(t.text.fillPattern, 0);
  EXPECT_EQ(t.text.borderStyle[0], 0);
  EXPECT_EQ(t.text.rotation, 0);
  EXPECT_EQ(t.text.wordWrap, 0);
  EXPECT_FALSE(t.fontName);
  EXPECT_FALSE(t.numberFormat);  // the layout then uses "0.00" for numbers
  EXPECT_EQ(t.textValue, "");

  const PageObject line = OneObject(R"({"type": "line", "from": [5, 9], "to": [5, 1]})");
  EXPECT_EQ(line.line.lineStyle, 1);  // thin, not "clear the edges"
  EXPECT_EQ(line.line.lineWeight, 1);
  EXPECT_EQ(line.line.y1, 9);  // the endpoints are passed as given

  // A missing key and an empty object mean different things: without "fill" and "frame" the box
  // stays bare, whereas {} asks for both and takes the defaults inside them, a solid black fill
  // and frame style 1.
  const PageObject bare = OneObject(R"({"type": "rect", "rect": [0, 0, 5, 5]})");
  EXPECT_EQ(bare.rect.frameStyle, 0);
  EXPECT_EQ(bare.rect.fillPattern, 0);

  const PageObject filled =
      OneObject(R"({"type": "rect", "rect": [0, 0, 5, 5], "fill": {}, "frame": {}})");
  EXPECT_EQ(filled.rect.fillPattern, 1);  // solid
  EXPECT_EQ(filled.rect.fillColor, 0u);
  EXPECT_EQ(filled.rect.fillBackColor, 0xFFFFFFu);
  EXPECT_EQ(filled.rect.frameStyle, 1);

  // Frame styles of pictures are numbered differently from those of boxes: here 0 is a solid frame
  // and 5 none, so a zeroed record would not mean "no frame".
  const PageObject image = OneObject(R"({"type": "image", "cell": [2, 3], "path": "a.png"})");
  EXPECT_EQ(image.image.frameStyle, 5);  // no frame
  EXPECT_EQ(image.image.column, 2);
  EXPECT_EQ(image.image.row, 3);
  const PageObject framed =
      OneObject(R"({"type": "image", "cell": [0, 0], "path": "a.png", "frame": {}})");
  EXPECT_EQ(framed.image.frameStyle, 0);  // solid
  EXPECT_EQ(framed.image.frameWeight, 1);
}

TEST(ReportReader, TextKeysReachTheirRecordFields) {
  // Both "rect" and "cell" are given, and the reader stores both; it does not pick one by mode.
  // The font colour 2147483653 is 0x80000005, too large for a signed 32-bit integer, so colours
  // have to be read as unsigned. A plain number such as 255 is taken as it is, while "#0000FF" has
  // its bytes swapped to 0x00FF0000.
  const PageObject t = OneObject(R"({"type": "text", "rect": [0, 0, 10, 10], "cell": [4, 7],
      "text": "x", "vAlign": "center", "hAlign": "centerAcross", "rotation": 270, "wrap": true,
      "numberFormat": "#,##0", "fill": {"pattern": 3, "color": "#112233", "background": 255},
      "borders": {"left": {"style": 2, "color": "#0000FF", "weight": 3}, "bottom": {"style": 6}},
      "font": {"name": "Courier New", "size": 12, "charset": 238, "bold": true, "italic": true,
               "underline": true, "strikeout": true, "color": 2147483653}})");
  EXPECT_EQ(t.text.column, 4);
  EXPECT_EQ(t.text.row, 7);
  EXPECT_EQ(t.text.vertAlign, 1);
  EXPECT_EQ(t.text.horzAlign, 6);
  EXPECT_EQ(t.text.rotation, 270);
  EXPECT_EQ(t.text.wordWrap, 1);
  EXPECT_EQ(t.numberFormat.value_or(""), "#,##0");
  EXPECT_EQ(t.text.fillPattern, 3);
  EXPECT_EQ(t.text.fillColor, 0x00332211u);  // #RRGGBB → 0x00BBGGRR
  EXPECT_EQ(t.text.fillBackColor, 255u);
  EXPECT_EQ(t.text.borderStyle[0], 2);  // left
  EXPECT_EQ(t.text.borderColor[0], 0x00FF0000u);
  EXPECT_EQ(t.text.borderWeight[0], 3);
  EXPECT_EQ(t.text.borderStyle[1], 0);  // top: none
  EXPECT_EQ(t.text.borderStyle[3], 6);  // bottom
  // The bottom border states a style and no weight, so the weight falls back to 1.
  EXPECT_EQ(t.text.borderWeight[3], 1);
  EXPECT_EQ(t.fontName.value_or(""), "Courier New");
  EXPECT_EQ(t.text.fontSize, 12);
  EXPECT_EQ(t.text.fontCharset, 238);
  EXPECT_TRUE(t.text.bold && t.text.italic && t.text.underline && t.text.strikeOut);
  EXPECT_EQ(t.text.fontColor, 0x80000005u);  // a system colour, raw
}

// BeginSheet comes before the pages, but in this report name, mode and resolution are written
// after them. CheckReport goes through the whole text first and returns complete headers;
// ReadReport receives them as its last argument, so BeginSheet can already say "Late".
TEST(ReportReader, SettingsAfterThePagesReachTheSheetInTheSecondPass) {
  const std::string report = R"({"sheets": [
      {"pages": [[{"type": "line", "from": [0, 0], "to": [9, 0]}], []], "name": "Late",
       "mode": "cell", "resolution": 250},
      {"cells": [{"ref": "A1"}]}]})";
  const ReportSummary first = CheckReport(report);
  ASSERT_EQ(first.sheets.size(), 2u);
  EXPECT_EQ(first.sheets[0].name, "Late");
  EXPECT_EQ(first.sheets[0].mode, XLS_MODE_CELL);
  EXPECT_EQ(first.sheets[0].resolution, 250);
  EXPECT_EQ(first.sheets[1].name, "Sheet2");
  EXPECT_EQ(first.sheets[1].form, SheetHeader::Form::Cells);

  RecordingSink sink;
  ReadGood(report, sink, &first.sheets);
  // An empty page is still announced, which keeps page numbers right, and a sheet in cells form
  // has no page event. Paths count from 0.
  EXPECT_EQ(sink.events, (std::vector<std::string>{
                             "sheet 0 Late", "page", "object sheets[0].pages[0][0]", "page", "end",
                             "sheet 1 Sheet2", "cell sheets[1].cells[0]", "end"}));
}

TEST(ReportReader, CellsNormaliseTheirRangeAndFormula) {
  RecordingSink sink;
  // The raw string needs the delimiter J because the formula ends in )" and would close a plain
  // one. The entries cover a backward range in mixed case, the last cell of a sheet, a formula
  // with = and a null value, and a key stated as false.
  ReadGood(R"J({"sheets": [{"cells": [
      {"ref": "D4:c3", "value": "t"}, {"ref": "IV65536", "value": 2.5},
      {"ref": "A1", "formula": "=SUM(B1;B2)", "value": null},
      {"ref": "B1", "font": {"bold": false}}]}]})J", sink);
  ASSERT_EQ(sink.cells.size(), 4u);
  const CellItem& a = sink.cells[0];
  // C and D are columns 2 and 3, and rows 3 and 4 become 2 and 3, sorted so that left and top come
  // first.
  EXPECT_EQ(std::vector<int32_t>({a.left, a.top, a.right, a.bottom}),
            std::vector<int32_t>({2, 2, 3, 3}));
  EXPECT_TRUE(a.value && a.value->IsText());
  EXPECT_EQ(sink.cells[1].left, 255);
  EXPECT_EQ(sink.cells[1].bottom, 65535);
  EXPECT_DOUBLE_EQ(sink.cells[1].value->Number, 2.5);
  EXPECT_EQ(sink.cells[2].formula.value_or(""), "SUM(B1;B2)");
  // An explicit null counts as no value, so it does not compete with the formula.
  EXPECT_FALSE(sink.cells[2].value);
  // Only what an entry states is set.
  EXPECT_TRUE(sink.cells[3].bold.has_value());
  EXPECT_FALSE(sink.cells[3].italic.has_value());
  EXPECT_FALSE(sink.cells[3].fontSize.has_value());
  EXPECT_FALSE(sink.cells[3].hAlign.has_value());
}

TEST(ReportReader, ErrorsCarryTheFullPathAndTheLocatorFindsIt) {
  struct Case {
    std::string report, path;
    size_t line, column;
  };
  // Lines and columns count from 1. For an object member the position is that of the key's opening
  // quote, as with "size" at column 51; for an array element it is the element itself, as with the
  // 7 at column 3. The last report nests 40 arrays in "text" to hit the depth limit.
  const std::vector<Case> cases = {
      {"{\"sheets\": [{\"pages\": [[\n  {\"type\": \"text\", \"rect\": [0, 0, 5, 5], \"font\": {\"size\": 0}}]]}]}",
       "sheets[0].pages[0][0].font.size", 2, 51},
      {"{\"sheets\": [\n{\"name\": \"A\"},\n{\"name\": 5}]}", "sheets[1].name", 3, 2},
      {"{\"sheets\": [{\"cells\": [\n{\"ref\": \"A1\"},\n  {\"ref\": \"A0\"}]}]}",
       "sheets[0].cells[1].ref", 3, 4},
      {"{\"sheets\": [{\"pages\": [[], [\n  7]]}]}", "sheets[0].pages[1][0]", 2, 3},
      {"{\"sheets\": [{\"pages\": [[{\"type\": \"text\", \"rect\": [0, 0, 5, 5], \"text\": " +
           std::string(40, '[') + std::string(40, ']') + "}]]}]}",
       "sheets[0].pages[0][0].text", 1, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    try {
      CheckReport(c.report);
      ADD_FAILURE() << "accepted";
    } catch (const ReportError& e) {
      // The deep value is refused where it nests too deeply, inside "text".
      EXPECT_EQ(e.path().substr(0, c.path.size()), c.path);
      // The error carries a path and no position, so LocatePath reads the report again to find it.
      std::istringstream in(c.report);
      const auto pos = LocatePath(in, c.path);
      // ASSERT leaves the test here, since pos is dereferenced below.
      ASSERT_TRUE(pos.has_value());
      EXPECT_EQ(pos->line, c.line);
      EXPECT_EQ(pos->column, c.column);
    }
  }
}

TEST(ReportReader, SheetNamesAreUniqueIgnoringCase) {
  // Ignoring case must go beyond ASCII: ü and Ü count as the same letter, so these two names
  // clash.
  EXPECT_THROW(CheckReport(R"({"sheets": [{"name": "Münze"}, {"name": "MÜNZE"}]})"), ReportError);
  // Names given later in the report count too. The first sheet would be Sheet1, but "sheet1" has
  // it, so it becomes Sheet2; the third would be Sheet3, which "SHEET3" holds, so it becomes
  // Sheet4. Given names keep their spelling.
  const ReportSummary s =
      CheckReport(R"({"sheets": [{}, {"name": "sheet1"}, {}, {"name": "SHEET3"}]})");
  std::vector<std::string> names;
  for (const SheetHeader& h : s.sheets) names.push_back(h.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Sheet2", "sheet1", "Sheet4", "SHEET3"}));
}

}  // namespace
}  // namespace sheetout::cli
