// Whole-job benchmark: a long invoice-like report driven through the C interface.
//
// Every page holds a framed rectangle and a table of 50 rows x 8 column slots of texts
// (every 7th slot of a page starts a text that spans two slots, so the merged cells move
// along the columns from row to row) with a line under every row, in 40 distinct
// styles (8 column styles x 5 row kinds). Pages are stacked with a page break each; a
// worksheet takes as many pages as fit into 65536 rows, then the next worksheet starts.
// The job is timed as a whole (add, finalize, save) and its peak memory is reported.
//
//   sheetout_job_report [--mode layout|cell] [--objects N | --texts N] [--out FILE]
//                       [--dump-cells FILE] [--parallel K] [--in-turn T] [--quiet]
//
// --in-turn T runs the job T times one after another in this process, as a report server
// does; the figures are those of the last turn (its page faults too: "minflt").
//
// --dump-cells writes the cells that the job produced (values, merges, style per range,
// column widths, row heights, page breaks) from the workbook model as JSON, so that other
// writers can be fed exactly the same cells.
#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "exports/main.h"
#include "model/kpaExcel.h"
#include "sheetout.h"

namespace {

// ---------------------------------------------------------------------------------------
// Report geometry, in micrometres on an A4 page.

constexpr int32_t kMm = 1000;
constexpr int32_t kResolution = 100;  // 0.1 mm grid
constexpr int kSlots = 8;
constexpr int kRowsPerPage = 50;
constexpr int kSpanEvery = 7;         // every 7th slot of a page starts a two-slot text
constexpr int kRowLimit = 65536;      // rows of a BIFF8 worksheet
// Column slot boundaries (x) of the table.
constexpr int32_t kSlotX[kSlots + 1] = {13 * kMm,  25 * kMm,  53 * kMm,  109 * kMm, 125 * kMm,
                                        139 * kMm, 159 * kMm, 173 * kMm, 197 * kMm};
constexpr int32_t kTableTop = 20 * kMm;
constexpr int32_t kRowHeight = 5 * kMm;
constexpr int32_t kFrameLeft = 10 * kMm, kFrameTop = 12 * kMm;
constexpr int32_t kFrameRight = 200 * kMm, kFrameBottom = 275 * kMm;
// Row boundaries per page in layout mode: frame top, 51 table lines, frame bottom.
constexpr int kGridRowsPerPage = kRowsPerPage + 3;
// The row of the first table row of a page within its page (cell mode uses the same rows).
constexpr int kFirstTableRow = 2;
// Pages per worksheet: every page adds kGridRowsPerPage rows, and the lines on the last
// row boundary need one row more.
constexpr int kPagesPerSheet = (kRowLimit - 1) / kGridRowsPerPage;

uint64_t Mix(uint64_t x) {  // splitmix64: deterministic pseudo-random texts
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// ---------------------------------------------------------------------------------------
// The 40 styles: 8 column styles x 5 row kinds.

enum RowKind { kHeader, kOdd, kEven, kSubtotal, kHighlight, kRowKinds };

RowKind KindOfRow(int row) {
  if (row == 0) return kHeader;
  if (row % 10 == 9) return kSubtotal;
  if (row % 13 == 5) return kHighlight;
  return row % 2 ? kOdd : kEven;
}

struct ColumnStyle {
  const char* font;
  int32_t horzAlign;  // 1 left, 2 centre, 3 right
  bool wrap;
};
constexpr ColumnStyle kColumnStyles[kSlots] = {
    {"Arial", 3, false},       {"Arial Narrow", 1, false}, {"Times New Roman", 1, true},
    {"Courier New", 3, false}, {"Verdana", 2, false},      {"Tahoma", 3, false},
    {"Georgia", 3, false},     {"Calibri", 3, false}};

struct RowStyle {
  int32_t fontSize;
  bool bold, italic, underline;
  uint32_t fontColor;  // 0x00BBGGRR
  int32_t fillPattern;
  uint32_t fillColor, fillBackColor;
  int32_t borderStyle[4];  // left, top, right, bottom; 0 = none
  uint32_t borderColor;
  int32_t vertAlign;
};
constexpr RowStyle kRowStyles[kRowKinds] = {
    {10, true, false, false, 0xFFFFFF, 1, 0x602000, 0xFFFFFF, {1, 1, 1, 2}, 0x000000, 1},
    {9, false, false, false, 0x000000, 0, 0, 0, {0, 0, 0, 0}, 0, 2},
    {9, false, false, false, 0x202020, 1, 0xF0F0F0, 0xFFFFFF, {0, 0, 0, 0}, 0, 2},
    {9, true, false, true, 0x000080, 3, 0xE0C0A0, 0xFFFFFF, {0, 2, 0, 6}, 0x800000, 2},
    {9, false, true, false, 0x008000, 1, 0xCCFFFF, 0xFFFFFF, {4, 0, 4, 0}, 0x808080, 1}};

const char* const kHeaderTexts[kSlots] = {"Pos", "Article", "Description", "Qty",
                                          "Unit", "Unit price", "Discount", "Amount"};
const char* const kUnits[] = {"St\xC3\xBC" "ck", "kg", "m", "h", "Karton"};
const char* const kNouns[] = {"Schraube", "Mutter", "D\xC3\xBC" "bel", "Winkel", "Scharnier",
                              "Kabel", "Stecker", "Rohr", "Platte", "Lager", "Feder",
                              "Dichtung", "Ventil", "Filter", "Griff", "Rolle"};
const char* const kAttributes[] = {"M4 verzinkt", "M6 Edelstahl", "M8 schwarz", "10 mm",
                                   "gro\xC3\x9F", "klein", "rot", "blau", "Set 12-teilig",
                                   "DIN 912", "Typ A", "Typ B", "lang", "kurz"};

// The texts are made into one buffer without formatted output, so that the host's own
// share of the job stays small.
class TextBuffer {
 public:
  const char* c_str() {
    text_[size_] = '\0';
    return text_;
  }
  void Clear() { size_ = 0; }
  void Put(const char* s) {
    while (*s) text_[size_++] = *s++;
  }
  void Put(char c) { text_[size_++] = c; }
  // v in decimal, at least minDigits digits (zeros in front).
  void PutNumber(uint64_t v, int minDigits = 1) {
    char digits[20];
    int n = 0;
    do {
      digits[n++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 || n < minDigits);
    while (n > 0) text_[size_++] = digits[--n];
  }
  // 1234567 cents -> "12.345,67" (the report's German number format).
  void PutMoney(uint64_t cents) {
    char digits[20];
    int n = 0;
    uint64_t units = cents / 100;
    do {
      digits[n++] = static_cast<char>('0' + units % 10);
      units /= 10;
    } while (units > 0);
    for (int i = n; i > 0; --i) {
      text_[size_++] = digits[i - 1];
      if (i > 1 && (i - 1) % 3 == 0) text_[size_++] = '.';
    }
    text_[size_++] = ',';
    PutNumber(cents % 100, 2);
  }

 private:
  char text_[128];
  size_t size_ = 0;
};

// The text of a table cell: realistic invoice columns, partly repeating, partly unique.
void CellText(int64_t page, int row, int slot, TextBuffer& out) {
  out.Clear();
  if (row == 0) return out.Put(kHeaderTexts[slot]);
  const uint64_t h = Mix(static_cast<uint64_t>(page) * 64 + static_cast<uint64_t>(row));
  const uint64_t qty = h % 200 + 1, price = (h >> 8) % 250000 + 5;
  switch (slot) {
    case 0: return out.PutNumber(static_cast<uint64_t>(page * (kRowsPerPage - 1) + row));
    case 1:
      out.Put("A-");
      return out.PutNumber((h >> 20) % 20000, 5);
    case 2:
      if (KindOfRow(row) == kSubtotal) return out.Put("Zwischensumme");
      out.Put(kNouns[(h >> 32) % std::size(kNouns)]);
      out.Put(' ');
      return out.Put(kAttributes[(h >> 40) % std::size(kAttributes)]);
    case 3: return out.PutNumber(qty);
    case 4: return out.Put(kUnits[(h >> 48) % std::size(kUnits)]);
    case 5: return out.PutMoney(price);
    case 6:
      out.PutNumber((h >> 56) % 4 * 5);
      return out.Put(" %");
    default: return out.PutMoney(price * qty);
  }
}

// Number formats that a cell-mode host hands with number texts.
const char* CellNumberFormat(int slot) {
  switch (slot) {
    case 0: case 3: return "0";
    case 5: case 7: return "#,##0.00";
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// The job.

struct JobOptions {
  bool cellMode = false;
  int64_t limit = 100000;
  bool limitTexts = false;  // the limit counts texts instead of all objects
  std::string out = "report.xls";
  std::string dumpCells;
};

struct JobCounts {
  int64_t objects = 0, texts = 0, lines = 0, rectangles = 0, pages = 0, sheets = 0;
};

struct JobTimes {
  double add = 0, finalize = 0, save = 0, total = 0;
  long peakBeforeSaveKiB = 0;
};

double Seconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void Check(int32_t result, const char* call) {
  if (result < 0) {
    std::fprintf(stderr, "%s failed with %" PRId32 "\n", call, result);
    std::exit(1);
  }
}

class ReportJob {
 public:
  explicit ReportJob(const JobOptions& options) : options_(options) {}

  // Runs add, finalize and save. Returns false when the save failed.
  bool Run(JobCounts& counts, JobTimes& times) {
    const double start = Seconds();
    job_ = XlsJobOpen();
    while (!Done()) AddSheet(times);
    counts_.sheets = sheet_;
    times.peakBeforeSaveKiB = PeakRssKiB();
    const double saveStart = Seconds();
    const int32_t saved = XlsFinalizeWorkbook(job_, options_.out.c_str());
    times.save = Seconds() - saveStart;
    times.total = Seconds() - start;
    if (saved != XLS_OK) {
      std::fprintf(stderr, "XlsFinalizeWorkbook failed with %" PRId32 ": %s\n", saved,
                   sheetout::JobLastError(job_).c_str());
    }
    counts = counts_;
    return saved == XLS_OK;
  }

  int32_t Job() const { return job_; }
  void Close() { XlsJobClose(job_); }

 private:
  bool Done() const {
    return (options_.limitTexts ? counts_.texts : counts_.objects) >= options_.limit;
  }

  void AddSheet(JobTimes& times) {
    ++sheet_;
    const std::string name = "Invoice " + std::to_string(sheet_);
    const double addStart = Seconds();
    Check(XlsInitWorksheet(job_, name.c_str(), 9, 100, 0, kResolution,
                           options_.cellMode ? XLS_MODE_CELL : XLS_MODE_LAYOUT),
          "XlsInitWorksheet");
    for (int page = 0; page < kPagesPerSheet && !Done(); ++page) AddPage(page);
    const double finalizeStart = Seconds();
    times.add += finalizeStart - addStart;
    Check(XlsFinalizeWorksheet(job_), "XlsFinalizeWorksheet");
    times.finalize += Seconds() - finalizeStart;
  }

  void AddPage(int pageInSheet) {
    Check(XlsNewPage(job_), "XlsNewPage");
    const int64_t page = counts_.pages++;
    AddFrame();
    for (int row = 0; row < kRowsPerPage && !Done(); ++row) {
      for (int slot = 0; slot < kSlots && !Done();) {
        const int slotOfPage = row * kSlots + slot;
        const bool spans = slotOfPage % kSpanEvery == kSpanEvery - 1 && slot + 1 < kSlots;
        AddText(page, pageInSheet, row, slot, spans ? 2 : 1);
        slot += spans ? 2 : 1;
      }
      if (!Done()) AddRowLine(row);
    }
  }

  void AddFrame() {
    TXlsRectangleObject r{};
    r.x1 = kFrameLeft;
    r.y1 = kFrameTop;
    r.x2 = kFrameRight;
    r.y2 = kFrameBottom;
    r.frameStyle = 2;
    r.frameWeight = 2;
    r.frameColor = 0x000000;
    Check(XlsAddRectangleObject(job_, &r), "XlsAddRectangleObject");
    ++counts_.rectangles;
    ++counts_.objects;
  }

  void AddRowLine(int row) {
    TXlsLineObject l{};
    l.x1 = kSlotX[0];
    l.x2 = kSlotX[kSlots];
    l.y1 = l.y2 = kTableTop + (row + 1) * kRowHeight;
    l.lineStyle = 1;
    l.lineWeight = 1;
    l.lineColor = 0x808080;
    Check(XlsAddLineObject(job_, &l), "XlsAddLineObject");
    ++counts_.lines;
    ++counts_.objects;
  }

  void AddText(int64_t page, int pageInSheet, int row, int slot, int span) {
    const ColumnStyle& cs = kColumnStyles[slot];
    const RowStyle& rs = kRowStyles[KindOfRow(row)];
    CellText(page, row, slot, text_);
    TXlsTextObject t{};
    t.x1 = kSlotX[slot];
    t.x2 = kSlotX[slot + span];
    t.y1 = kTableTop + row * kRowHeight;
    t.y2 = t.y1 + kRowHeight;
    t.column = slot;
    t.row = pageInSheet * kGridRowsPerPage + kFirstTableRow + row;
    t.vertAlign = rs.vertAlign;
    t.horzAlign = cs.horzAlign;
    for (int edge = 0; edge < 4; ++edge) {
      t.borderStyle[edge] = rs.borderStyle[edge];
      t.borderColor[edge] = rs.borderColor;
      t.borderWeight[edge] = rs.borderStyle[edge] ? 1 : 0;
    }
    t.rotation = 0;
    t.fillPattern = rs.fillPattern;
    t.fillColor = rs.fillColor;
    t.fillBackColor = rs.fillBackColor;
    t.fontName = cs.font;
    t.fontSize = rs.fontSize;
    t.fontCharset = 1;
    t.bold = rs.bold;
    t.italic = rs.italic;
    t.underline = rs.underline;
    t.strikeOut = 0;
    t.fontColor = rs.fontColor;
    t.numberFormat = row == 0 ? nullptr : CellNumberFormat(slot);
    t.text = text_.c_str();
    t.wordWrap = cs.wrap;
    Check(XlsAddTextObject(job_, &t), "XlsAddTextObject");
    ++counts_.texts;
    ++counts_.objects;
  }

  const JobOptions& options_;
  TextBuffer text_;
  int32_t job_ = -1;
  int sheet_ = 0;
  JobCounts counts_;
};

// ---------------------------------------------------------------------------------------
// The cell dump: what the layout put into the workbook model.

void PutJsonString(std::FILE* f, const std::string& s) {
  std::fputc('"', f);
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      std::fputc('\\', f);
      std::fputc(c, f);
    } else if (c < 0x20) {
      std::fprintf(f, "\\u%04x", c);
    } else {
      std::fputc(c, f);
    }
  }
  std::fputc('"', f);
}

// Everything of a range that its cell format is made of.
using StyleKey = std::tuple<std::string, int32_t, uint32_t, uint8_t, uint8_t,  // font
                            uint8_t, uint8_t, uint8_t, uint8_t,                // alignment
                            std::string,                                       // format
                            uint8_t, uint32_t, uint32_t,                       // fill
                            std::vector<std::pair<uint8_t, uint32_t>>>;        // borders

StyleKey StyleOf(const sheetout::TkpaXLSStyle& r) {
  std::vector<std::pair<uint8_t, uint32_t>> borders;
  for (const auto& e : r.Borders.Edges) borders.emplace_back(e.LineStyle, e.Color);
  return {r.Font.Name,  r.Font.Size,   r.Font.Color,  r.Font.Charset, r.Font.Style,
          r.HorzAlign,  r.VertAlign,   r.WrapText,    r.Rotation,     r.NumberFormat,
          r.FillPattern, r.FillColor,  r.FillBackColor, borders};
}

void PutStyle(std::FILE* f, const StyleKey& s) {
  const auto& [name, size, color, charset, style, horz, vert, wrap, rotation, format, pattern,
               fill, back, borders] = s;
  std::fputs("{\"font\":", f);
  PutJsonString(f, name);
  std::fprintf(f,
               ",\"size\":%d,\"color\":%u,\"charset\":%u,\"bold\":%d,\"italic\":%d,"
               "\"underline\":%d,\"strike\":%d,\"horz\":%u,\"vert\":%u,\"wrap\":%u,"
               "\"rotation\":%u,\"format\":",
               size, color, charset, (style & sheetout::fsBold) != 0,
               (style & sheetout::fsItalic) != 0, (style & sheetout::fsUnderline) != 0,
               (style & sheetout::fsStrikeOut) != 0, horz, vert, wrap, rotation);
  PutJsonString(f, format);
  std::fprintf(f, ",\"pattern\":%u,\"fill\":%u,\"back\":%u,\"borders\":{", pattern, fill, back);
  static const char* const kEdges[] = {"diagdown", "diagup", "bottom", "left", "right", "top"};
  for (size_t i = 0; i < borders.size(); ++i) {
    std::fprintf(f, "%s\"%s\":[%u,%u]", i ? "," : "", kEdges[i], borders[i].first,
                 borders[i].second);
  }
  std::fputs("}}", f);
}

bool DumpCells(int32_t job, const std::string& path) {
  sheetout::TkpaXLSWorkbook* book = sheetout::JobWorkbook(job);
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!book || !f) return false;
  std::map<StyleKey, int> styleIds;
  std::vector<const StyleKey*> styles;
  std::fputs("{\"sheets\":[", f);
  for (int32_t s = 0; s < book->SheetCount(); ++s) {
    const sheetout::TkpaXLSWorksheet& sheet = *book->Sheet(s);
    std::fputs(s ? ",\n{\"name\":" : "\n{\"name\":", f);
    PutJsonString(f, sheet.Name);
    std::fputs(",\n\"cols\":[", f);
    for (int32_t i = 0; i < sheet.ColCount(); ++i) {
      std::fprintf(f, "%s[%d,%d]", i ? "," : "", sheet.Col(i)->Index, sheet.Col(i)->Width);
    }
    std::fputs("],\n\"rows\":[", f);
    for (int32_t i = 0; i < sheet.RowCount(); ++i) {
      std::fprintf(f, "%s[%d,%d]", i ? "," : "", sheet.Row(i)->Index, sheet.Row(i)->Height);
    }
    std::fputs("],\n\"breaks\":[", f);
    for (size_t i = 0; i < sheet.PageBreaks().size(); ++i) {
      std::fprintf(f, "%s%d", i ? "," : "", sheet.PageBreaks()[i]);
    }
    // A range: [left, top, right, bottom, style, kind, value]; kind "s" text, "n" number,
    // "" no value.
    std::fputs("],\n\"ranges\":[", f);
    // Row by row, so that the cells that only a line's border covers come out as ranges of
    // one cell, as a writer without border runs holds them.
    bool first = true;
    auto put = [&](const sheetout::TkpaXLSRange& r, int32_t left, int32_t top, int32_t right,
                   int32_t bottom, bool value) {
      auto [it, added] = styleIds.try_emplace(StyleOf(r.Style()), static_cast<int>(styles.size()));
      if (added) styles.push_back(&it->first);
      std::fprintf(f, "%s[%d,%d,%d,%d,%d,", first ? "\n" : ",\n", left, top, right, bottom,
                   it->second);
      first = false;
      if (value && r.Value().IsText()) {
        std::fputs("\"s\",", f);
        PutJsonString(f, r.Value().Text);
      } else if (value && r.Value().IsNumeric()) {
        std::fprintf(f, "\"n\",%.17g", r.Value().Number);
      } else {
        std::fputs("\"\",null", f);
      }
      std::fputc(']', f);
    };
    std::vector<sheetout::TkpaRowPiece> pieces;
    for (int32_t row = sheet.FirstRow; row >= 0 && row <= sheet.LastRow; ++row) {
      sheet.PiecesOfRow(row, pieces);
      for (const sheetout::TkpaRowPiece& p : pieces) {
        const sheetout::TkpaXLSRange& r = *p.Range;
        if (p.BorderOnly) {
          for (int32_t c = p.Left; c <= p.Right; ++c) put(r, c, row, c, row, false);
        } else if (r.Top == row) {
          put(r, r.Left, r.Top, r.Right, r.Bottom, true);
        }
      }
    }
    std::fputs("]}", f);
  }
  std::fputs("],\n\"styles\":[", f);
  for (size_t i = 0; i < styles.size(); ++i) {
    std::fputs(i ? ",\n" : "\n", f);
    PutStyle(f, *styles[i]);
  }
  std::fputs("]}\n", f);
  return std::fclose(f) == 0;
}

// ---------------------------------------------------------------------------------------
// The driver.

// One turn: the jobs side by side (one thread each when there are several), then closed.
struct TTurn {
  bool ok = false;
  double wall = 0;  // add to save, all jobs
  long faults = 0;  // page faults of the turn, close included
};

TTurn RunTurn(const std::vector<JobOptions>& jobOptions, std::vector<JobCounts>& counts,
              std::vector<JobTimes>& times, const std::string& dumpCells) {
  std::vector<ReportJob> jobs;
  for (const JobOptions& o : jobOptions) jobs.emplace_back(o);
  std::vector<char> ok(jobs.size(), 0);
  times.assign(times.size(), JobTimes{});
  TTurn turn;
  const long faultsBefore = MinorFaults();
  const double start = Seconds();
  if (jobs.size() == 1) {
    ok[0] = jobs[0].Run(counts[0], times[0]);
  } else {
    std::vector<std::thread> threads;
    for (size_t k = 0; k < jobs.size(); ++k) {
      threads.emplace_back([&, k] { ok[k] = jobs[k].Run(counts[k], times[k]); });
    }
    for (auto& t : threads) t.join();
  }
  turn.wall = Seconds() - start;
  turn.ok = true;
  for (char o : ok) turn.ok = turn.ok && o;
  if (turn.ok && !dumpCells.empty() && !DumpCells(jobs[0].Job(), dumpCells)) {
    std::fprintf(stderr, "cannot write %s\n", dumpCells.c_str());
    turn.ok = false;
  }
  for (auto& job : jobs) job.Close();
  turn.faults = MinorFaults() - faultsBefore;
  return turn;
}


[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: sheetout_job_report [--mode layout|cell] [--objects N | --texts N]\n"
               "                           [--out FILE] [--dump-cells FILE] [--parallel K]\n"
               "                           [--in-turn T] [--quiet]\n");
  std::exit(2);
}

int64_t ParseCount(const char* text) {
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  if (!end || *end || v < 1) Usage();
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  JobOptions options;
  int parallel = 1, turns = 1;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--mode" && hasValue) {
      const std::string mode = argv[++i];
      if (mode != "layout" && mode != "cell") Usage();
      options.cellMode = mode == "cell";
    } else if ((arg == "--objects" || arg == "--texts") && hasValue) {
      options.limitTexts = arg == "--texts";
      options.limit = ParseCount(argv[++i]);
    } else if (arg == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (arg == "--dump-cells" && hasValue) {
      options.dumpCells = argv[++i];
    } else if (arg == "--parallel" && hasValue) {
      parallel = static_cast<int>(ParseCount(argv[++i]));
    } else if (arg == "--in-turn" && hasValue) {
      turns = static_cast<int>(ParseCount(argv[++i]));
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      Usage();
    }
  }

  // K jobs side by side, as a report server runs them: job k writes OUT.k (k > 0).
  std::vector<JobOptions> jobOptions(static_cast<size_t>(parallel), options);
  for (int k = 1; k < parallel; ++k) jobOptions[k].out += "." + std::to_string(k);
  std::vector<JobCounts> counts(jobOptions.size());
  std::vector<JobTimes> times(jobOptions.size());
  TTurn last;
  for (int turn = 0; turn < turns; ++turn) {
    last = RunTurn(jobOptions, counts, times, turn == turns - 1 ? options.dumpCells : "");
    if (!last.ok) return 1;
  }
  const double wall = last.wall;
  const long faults = last.faults;

  const JobCounts& c = counts[0];
  const JobTimes& t = times[0];
  const int64_t allObjects = c.objects * parallel;
  if (!quiet) {
    std::printf("mode            %s\n", options.cellMode ? "cell" : "layout");
    std::printf("objects         %" PRId64 " (texts %" PRId64 ", lines %" PRId64
                ", rectangles %" PRId64 ") x %d job(s)\n",
                c.objects, c.texts, c.lines, c.rectangles, parallel);
    std::printf("pages, sheets   %" PRId64 ", %" PRId64 "\n", c.pages, c.sheets);
    std::printf("add             %.3f s\n", t.add);
    std::printf("finalize        %.3f s\n", t.finalize);
    std::printf("save            %.3f s\n", t.save);
    std::printf("job total       %.3f s\n", t.total);
    std::printf("wall            %.3f s\n", wall);
    std::printf("objects/s       %.0f\n", static_cast<double>(allObjects) / wall);
    std::printf("ns/object       %.0f\n", wall * 1e9 / static_cast<double>(allObjects));
    std::printf("peak before save %ld KiB\n", t.peakBeforeSaveKiB);
    std::printf("peak memory     %ld KiB\n", PeakRssKiB());
  }
  // One machine-readable line for the comparison scripts.
  std::printf("RESULT mode=%s objects=%" PRId64 " texts=%" PRId64 " jobs=%d wall=%.6f "
              "add=%.6f finalize=%.6f save=%.6f peak_before_save_kib=%ld peak_kib=%ld sheets=%" PRId64
              " minflt=%ld\n",
              options.cellMode ? "cell" : "layout", c.objects, c.texts, parallel, wall, t.add,
              t.finalize, t.save, t.peakBeforeSaveKiB, PeakRssKiB(), c.sheets, faults);
  return 0;
}
