#include "layout/xllayout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/xlexporter.h"
#include "layout/xllookup.h"
#include "layout/xltools.h"
#include "model/kpaExcel.h"
#include "model/kpaInternTable.h"
#include "codecs/picture_loader.h"

namespace sheetout {
namespace {

uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(v); }

struct TCellArea {
  int32_t Left, Top, Right, Bottom;  // inclusive
};

TkpaXLSBorder BorderOf(int32_t style, int32_t weight, uint32_t color) {
  return {color, LowByte(style), LowByte(weight)};
}

struct TFill {
  uint8_t Pattern;
  uint32_t Color, BackColor;
  bool operator==(const TFill&) const = default;
};

// Lines and fills restyle cell after cell in the same way: the last change of a style is
// remembered, so that a whole row of cells costs one look-up in the style pool.
template <class Change>
class TStyleChange {
 public:
  template <class Apply>
  void To(TkpaXLSRange* range, const Change& change, Apply&& apply) {
    const TkpaXLSStyleEntry* from = range->StyleEntry();
    if (from != from_ || !(change == change_)) {
      TkpaXLSStyle style = from->Style;
      apply(style, change);
      range->SetStyle(style);  // into the range's own pool
      from_ = from;
      change_ = change;
      to_ = range->StyleEntry();
    } else {
      range->SetStyle(to_);
    }
  }

 private:
  const TkpaXLSStyleEntry* from_ = nullptr;
  const TkpaXLSStyleEntry* to_ = nullptr;
  Change change_{};
};

struct TBorderChange {
  TkpaXLSBorderEdge Edge;
  TkpaXLSBorder Border;
  bool operator==(const TBorderChange&) const = default;
};

// The rotation byte of the file format for an angle in degrees counter-clockwise, taken
// modulo 360 (so -90 is 270): 0..90 as they are; 270..359 (clockwise 90..1) onto 180..91.
// The format has no angle in between: 91..180 become 90 (upwards), 181..269 become 180
// (downwards), the nearest directions.
uint8_t RotationCode(int32_t degrees) {
  const int32_t a = (degrees % 360 + 360) % 360;
  if (a <= 90) return static_cast<uint8_t>(a);
  if (a <= 180) return 90;
  if (a < 270) return 180;
  return static_cast<uint8_t>(450 - a);
}

// An object edge on the grid: the index of its boundary (-1 where none lies there) and the
// boundary itself.
struct TGridEdge {
  int32_t Index = -1;
  int64_t OnGrid = 0;
};

// Texts and lines arrive row after row, left to right, and a table's columns repeat the
// same few edges: each answer is kept in a slot chosen by the edge, and a search starts at
// the last index found, next to which a new edge mostly lies. The grid must not change
// meanwhile.
class TRecentEdges {
 public:
  explicit TRecentEdges(const TLongintList& boundaries, const TXlsGrid& grid)
      : boundaries_(boundaries), grid_(grid) {}
  TGridEdge Find(int64_t at) {
    TSlot& slot = slots_[TXlsGrid::SlotOfEdge(at, kSlotBits)];
    if (slot.At == at) return slot.Edge;
    const int64_t onGrid = grid_.Quantize(at);
    slot = {at, {boundaries_.IndexOfNear(onGrid, last_), onGrid}};
    if (slot.Edge.Index >= 0) last_ = slot.Edge.Index;
    return slot.Edge;
  }

 private:
  static constexpr int kSlotBits = 6;
  struct TSlot {
    int64_t At = INT64_MIN;  // no object edge lies there
    TGridEdge Edge;
  };
  const TLongintList& boundaries_;
  const TXlsGrid& grid_;
  TSlot slots_[1 << kSlotBits];
  int32_t last_ = -1;  // the last index found, where the next search starts
};

class TLayout {
 public:
  TLayout(TXlsExporter& exporter, TXlsRangeSource& ranges)
      : e_(exporter), texts_(exporter.Texts), grid_(exporter.Grid),
        sheet_(*exporter.Worksheet), ranges_(ranges), failedPictures_(exporter.FailedPictures) {}

  int32_t Run() {
    if (!e_.CellMode) {
      KeepPageBreaksAtPageStarts();
      grid_.ApplyToWorksheet(sheet_);
      // A grid beyond every file format can never be saved: its column or row records make
      // the save fail, naming the first one outside. Its fills and borders would cost a range
      // per cell they cover, so nothing more is laid out.
      if (grid_.Columns.Count() - 1 > kMaxSheetColumns || grid_.Rows.Count() - 1 > kMaxSheetRows)
        return status_;
      LinesToBorders();
      FillsToCells();
      lookup_.emplace(e_.Lines, e_.Fills, grid_, e_.PageOffset);
    }
    // Each chunk of texts goes once it is laid out, so that a long report does not hold all
    // its texts and all their ranges at the same time. The walk goes item by item within a
    // chunk and reads no text it has passed, so the chunk of the text just laid out may go.
    size_t done = 0;
    for (const TXlsStoredText& text : texts_) {
      LayOutText(text);
      texts_.ReleaseBefore(++done);
    }
    for (const TXlsStoredImage& image : e_.Images) PlacePicture(image);
    return status_;
  }

 private:
  // A break was recorded as the row that started at the new page's top boundary. An
  // object of a later page reaching above its page's top adds a boundary before it, and
  // the row that starts the page moves down: the breaks follow their boundaries.
  void KeepPageBreaksAtPageStarts() {
    std::vector<int32_t> rows;
    for (int64_t boundary : e_.PageBreakBoundaries) rows.push_back(grid_.Rows.IndexOf(boundary));
    if (rows == sheet_.PageBreaks()) return;
    sheet_.ClearPageBreaks();
    for (int32_t row : rows) sheet_.AddPageBreak(row);
  }

  // A line is the top border of the row that starts at it (the bottom border of the row
  // above at a page start, so that it prints on its page) or the left border of the column
  // that starts at it. The worksheet keeps a line's cells as one run where the source lets
  // it; otherwise each cell gets a one-cell range.
  void LinesToBorders() {
    TkpaXLSWorksheet* runs = ranges_.BorderRuns();
    for (const TXlsStoredLine& line : e_.Lines) {
      const TXlsLineObject& rec = line.Record;
      const TXlsRect64& p = line.Pos;
      const TkpaXLSBorder border = BorderOf(rec.lineStyle, rec.lineWeight, rec.lineColor);
      if (p.y1 == p.y2) {
        const int32_t c1 = recentColumns_.Find(p.x1).Index, c2 = recentColumns_.Find(p.x2).Index;
        const int32_t r = recentRows_.Find(p.y1).Index;
        if (c1 < 0 || c2 < 0 || r < 0) continue;  // every stored edge is in the grid
        const bool pageStart = r > 0 && sheet_.IndexOfPageBreak(r) != -1;
        const TBorderChange change{pageStart ? beBottom : beTop, border};
        const int32_t row = pageStart ? r - 1 : r;
        if (runs)
          runs->AddHorizontalBorder(row, change.Edge, c1, c2 - 1, border);
        else
          for (int32_t c = c1; c < c2; ++c) SetBorder(ranges_.GetRange(c, row, c, row), change);
      } else {
        const int32_t r1 = recentRows_.Find(p.y1).Index, r2 = recentRows_.Find(p.y2).Index;
        const int32_t c = recentColumns_.Find(p.x1).Index;
        if (r1 < 0 || r2 < 0 || c < 0) continue;
        if (runs)
          runs->AddVerticalBorder(c, r1, r2 - 1, border);
        else
          for (int32_t r = r1; r < r2; ++r)
            SetBorder(ranges_.GetRange(c, r, c, r), TBorderChange{beLeft, border});
      }
    }
  }

  void SetBorder(TkpaXLSRange* range, const TBorderChange& change) {
    borderChange_.To(range, change, [](TkpaXLSStyle& style, const TBorderChange& c) {
      style.Borders.Items(c.Edge) = c.Border;
    });
  }

  // Cell by cell, so that a later rectangle overwrites an earlier one only where they meet.
  // A reversed rectangle fills nothing.
  void FillsToCells() {
    for (const TXlsStoredFill& fill : e_.Fills) {
      const TXlsRectangleObject& rec = fill.Record;
      const int32_t c1 = grid_.ColumnIndex(fill.Pos.x1), c2 = grid_.ColumnIndex(fill.Pos.x2);
      const int32_t r1 = grid_.RowIndex(fill.Pos.y1), r2 = grid_.RowIndex(fill.Pos.y2);
      if (c1 < 0 || c2 < 0 || r1 < 0 || r2 < 0) continue;
      const TFill change{LowByte(rec.fillPattern), rec.fillColor, rec.fillBackColor};
      for (int32_t r = r1; r < r2; ++r)
        for (int32_t c = c1; c < c2; ++c)
          fillChange_.To(ranges_.GetRange(c, r, c, r), change,
                         [](TkpaXLSStyle& style, const TFill& f) { SetFill(style, f); });
    }
  }

  // The cells of a text or picture: those between its corners, at least one. onGrid, where
  // given, takes the corners quantised.
  std::optional<TCellArea> AreaOf(const TXlsRect64& norm, TXlsRect64* onGrid = nullptr) {
    const TGridEdge left = recentColumns_.Find(norm.x1), right = recentColumns_.Find(norm.x2);
    const TGridEdge top = recentRows_.Find(norm.y1), bottom = recentRows_.Find(norm.y2);
    const int32_t c1 = left.Index, c2 = right.Index, r1 = top.Index, r2 = bottom.Index;
    if (c1 < 0 || c2 < 0 || r1 < 0 || r2 < 0) return std::nullopt;
    if (onGrid) *onGrid = {left.OnGrid, top.OnGrid, right.OnGrid, bottom.OnGrid};
    // Rows that no worksheet holds: they lie beyond the file format too, so the save
    // refuses the worksheet as it refuses every layout longer than the format.
    if (r2 - 1 - static_cast<int64_t>(r1) >= TkpaXLSWorksheet::kMaxRangeRows) return std::nullopt;
    return TCellArea{c1, r1, std::max(c1, c2 - 1), std::max(r1, r2 - 1)};
  }

  static TXlsRect64 Normalised(const TXlsRect64& p) {
    return {std::min(p.x1, p.x2), std::min(p.y1, p.y2), std::max(p.x1, p.x2),
            std::max(p.y1, p.y2)};
  }

  static TCellArea CellOf(int32_t column, int32_t row) { return {column, row, column, row}; }

  void LayOutText(const TXlsStoredText& text) {
    const TXlsRect64 pos = Normalised(text.Pos);
    TXlsRect64 onGrid;
    const std::optional<TCellArea> area =
        e_.CellMode ? CellOf(text.Column, text.Row) : AreaOf(pos, &onGrid);
    if (!area) return;
    TkpaXLSRange* range = ranges_.GetRange(area->Left, area->Top, area->Right, area->Bottom);
    const TXlsTextStyle& ts = e_.StyleOf(text);

    // What the text makes of the range's style; texts of one kind make the same of it.
    TTextRestyle change{range->StyleEntry(), text.Style};
    if (!e_.CellMode) {
      if (const std::optional<TFill> fill = FillOf(ts, pos)) change.SetFill(*fill);
      BordersOf(ts, pos, onGrid, change.Borders);
    }
    const std::string_view value = text.Text().value_or(std::string_view());
    double number = 0;
    // A text formatted as text ("@") stays a text whatever it reads as.
    const bool isNumber = e_.CellMode && ts.NumberFormat != "@" &&
                          TextToNumber(value, e_.DecimalSeparator, e_.ThousandSeparator, number);
    if (isNumber) {
      change.Kind |= TTextRestyle::kNumber;
      range->SetValue(platform::TVariant(number));
    } else if (value.empty()) {  // every text range carries a value
      range->SetText(std::string_view(" "));
    } else if (range->Worksheet() == &sheet_) {  // a formula-like text stays a string
      range->SetText(text.Chars);  // the stored bytes, taken without a copy
    } else {
      range->SetText(value);
    }
    Restyle(range, change, ts);
  }

  // Packed into words: a text's change is compared with the last ones of its style, text
  // after text, word by word.
  struct TTextRestyle {
    static constexpr uint64_t kNumber = uint64_t{1} << 32;  // the text's number format
    static constexpr uint64_t kFilled = uint64_t{1} << 33;  // else the range keeps its fill
    const TkpaXLSStyleEntry* From = nullptr;
    uint64_t Kind = 0;  // the text style, kNumber, kFilled, and the fill pattern from bit 40
    uint64_t FillColors = 0;             // the colour, the back colour from bit 32
    std::array<uint64_t, 4> Borders{};  // left, top, right, bottom, as PackedBorder packs them

    uint32_t TextStyle() const { return static_cast<uint32_t>(Kind); }
    bool Number() const { return (Kind & kNumber) != 0; }
    void SetFill(const TFill& fill) {
      Kind |= kFilled | (uint64_t{fill.Pattern} << 40);
      FillColors = fill.Color | (uint64_t{fill.BackColor} << 32);
    }
    std::optional<TFill> Fill() const {
      if ((Kind & kFilled) == 0) return std::nullopt;
      return TFill{static_cast<uint8_t>(Kind >> 40), static_cast<uint32_t>(FillColors),
                   static_cast<uint32_t>(FillColors >> 32)};
    }
    bool operator==(const TTextRestyle& other) const {
      // No early exit: the words are compared side by side.
      uint64_t differ = (reinterpret_cast<uintptr_t>(From) ^
                         reinterpret_cast<uintptr_t>(other.From)) |
                        (Kind ^ other.Kind) | (FillColors ^ other.FillColors);
      for (size_t i = 0; i < Borders.size(); ++i) differ |= Borders[i] ^ other.Borders[i];
      return differ == 0;
    }
  };
  // What a change made of its range's style, for the texts to come.
  struct TRestyled {
    TTextRestyle Change;
    const TkpaXLSStyleEntry* Entry;
  };
  struct TByChange {
    using Key = TTextRestyle;
    static const TTextRestyle& KeyOf(const TRestyled& r) { return r.Change; }
    static size_t Hash(const TTextRestyle& c) {
      size_t h = std::hash<const void*>()(c.From);
      h = HashCombine(HashCombine(h, c.Kind), c.FillColors);
      for (uint64_t b : c.Borders) h = HashCombine(h, b);
      return h;
    }
  };

  // Gives the range the changed style; the pool's entry for it is remembered for the texts
  // to come. The memory is dropped now and then, so that a report of ever new formats does
  // not keep it growing.
  void Restyle(TkpaXLSRange* range, const TTextRestyle& change, const TXlsTextStyle& ts) {
    // A text style mostly makes one of the changes of its last two texts (a table's column
    // alternates between texts of one and of two cells): those are tried before the change
    // is hashed.
    TRestyled* last = lastOfStyle_[change.TextStyle() % kLastOfStyle];
    if (last[0].Entry && last[0].Change == change) return range->SetStyle(last[0].Entry);
    if (last[1].Entry && last[1].Change == change) return range->SetStyle(last[1].Entry);
    RestyleAnew(range, change, ts, last);
  }

  // The change is none of the last two of its text style: it is looked up, or made.
  void RestyleAnew(TkpaXLSRange* range, const TTextRestyle& change, const TXlsTextStyle& ts,
                   TRestyled* last) {
    last[1] = last[0];
    const size_t hash = TByChange::Hash(change);
    const int32_t known =
        restyled_.Find(hash, [&](const TRestyled& r) { return r.Change == change; });
    if (known >= 0) {
      last[0] = restyled_[known];
      return range->SetStyle(last[0].Entry);
    }
    TkpaXLSStyle style = change.From->Style;
    if (!e_.CellMode) {
      style.VertAlign = ts.VertAlign;
      style.HorzAlign = ts.HorzAlign;
      if (const std::optional<TFill> fill = change.Fill()) SetFill(style, *fill);
      const TkpaXLSBorderEdge edges[4] = {beLeft, beTop, beRight, beBottom};
      for (size_t i = 0; i < 4; ++i)
        style.Borders.Items(edges[i]) = UnpackedBorder(change.Borders[i]);
      style.Rotation = RotationCode(ts.Rotation);
      ApplyFont(style.Font, ts);
    }
    style.WrapText = ts.WordWrap ? 1 : 0;
    if (change.Number()) style.NumberFormat = ts.NumberFormat.value_or("0.00");
    range->SetStyle(style);  // into the range's own pool, where From lives too
    const TkpaXLSStyleEntry* entry = range->StyleEntry();
    if (static_cast<size_t>(restyled_.Count()) >= kRestyledKept) restyled_.Clear();
    restyled_.Append(hash, TRestyled{change, entry});
    last[0] = {change, entry};
  }

  static void SetFill(TkpaXLSStyle& style, const TFill& fill) {
    style.FillPattern = fill.Pattern;
    style.FillColor = fill.Color;
    style.FillBackColor = fill.BackColor;
  }

  // The text's own fill, else that of the last rectangle containing it, else none.
  std::optional<TFill> FillOf(const TXlsTextStyle& ts, const TXlsRect64& pos) const {
    if (ts.FillPattern != 0) return TFill{ts.FillPattern, ts.FillColor, ts.FillBackColor};
    if (e_.Fills.empty()) return std::nullopt;  // a report of frames only: no search
    const int32_t fill = lookup_->FindFill(pos.x1, pos.y1, pos.x2, pos.y2);
    if (fill < 0) return std::nullopt;
    const TXlsRectangleObject& f = e_.Fills[static_cast<size_t>(fill)].Record;
    return TFill{LowByte(f.fillPattern), f.fillColor, f.fillBackColor};
  }

  // Each edge (left, top, right, bottom): the text's own border, or where it has none, the
  // line lying on that edge.
  void BordersOf(const TXlsTextStyle& ts, const TXlsRect64& pos, const TXlsRect64& onGrid,
                 std::array<uint64_t, 4>& borders) {
    const TXlsEdgeLines lines = lookup_->FindEdgeLines(pos, onGrid);
    const int32_t onEdge[4] = {lines.Left, lines.Top, lines.Right, lines.Bottom};
    for (size_t i = 0; i < 4; ++i) {
      if (onEdge[i] >= 0 && ts.BorderStyle[i] == 0) {
        const TEdgeLine& line = LineOnEdge(i, onEdge[i]);
        if (line.Drawn) {
          borders[i] = line.Border;
          continue;
        }
      }
      borders[i] = PackedBorder(BorderOf(ts.BorderStyle[i], ts.BorderWeight[i], ts.BorderColor[i]));
    }
  }

  // The border that a line draws; a line of style 0 draws none. The texts of a row find the
  // same lines on their edges: each edge remembers its last line, so that the line records
  // are read once per row rather than once per text.
  struct TEdgeLine {
    int32_t Id = -1;
    bool Drawn = false;
    uint64_t Border = 0;  // as PackedBorder packs it
  };
  const TEdgeLine& LineOnEdge(size_t edge, int32_t id) {
    TEdgeLine& line = edgeLines_[edge];
    if (line.Id != id) {
      const TXlsLineObject& l = e_.Lines[static_cast<size_t>(id)].Record;
      line = {id, LowByte(l.lineStyle) != 0,
              PackedBorder(BorderOf(l.lineStyle, l.lineWeight, l.lineColor))};
    }
    return line;
  }

  static void ApplyFont(TkpaXLSFont& font, const TXlsTextStyle& ts) {
    if (ts.FontName) font.SetName(*ts.FontName);  // an empty name keeps the old one
    font.Size = ts.FontSize;
    font.Color = ts.FontColor;
    font.Charset = ts.FontCharset;
    font.Style = (ts.Bold ? fsBold : 0) | (ts.Italic ? fsItalic : 0) |
                 (ts.Underline ? fsUnderline : 0) | (ts.StrikeOut ? fsStrikeOut : 0);
  }

  // A picture clears every range under it (a range of exactly its area stays) and is
  // anchored from its top-left cell to the corner below and right of its last cell.
  void PlacePicture(const TXlsStoredImage& image) {
    const TXlsImageObject& rec = image.Record;
    const std::optional<TCellArea> area =
        e_.CellMode ? CellOf(rec.column, rec.row) : AreaOf(Normalised(image.Pos));
    if (!area) return;
    ranges_.GetRange(area->Left, area->Top, area->Right, area->Bottom);

    const platform::TPicture& picture = LoadedPicture(image.Path);
    if (picture.Empty()) {
      status_ = XLS_PICTURE_FAILED;
      failedPictures_.push_back(image.Path);
    }
    TkpaImage* placed = sheet_.AddPicture(area->Left, area->Top, area->Right + 1,
                                          area->Bottom + 1, &picture, true);
    placed->BorderStyle = LowByte(rec.frameStyle);
    placed->BorderWeight = LowByte(rec.frameWeight);
    placed->BorderColor = rec.frameColor;
  }

  // The picture of a file, loaded once per job (the workbook keeps it); empty when the
  // file could not be loaded.
  const platform::TPicture& LoadedPicture(const std::string& path) {
    TkpaPictureFiles& files = sheet_.Workbook->PictureFiles;
    if (const platform::TPicture* known = files.Find(path)) return *known;
    return files.Store(path, Load(path));
  }
  static platform::TPicture Load(const std::string& path) {
    platform::TPicture picture;
    try {
      if (platform::LoadPicture(path, picture)) return picture;
    } catch (...) {
      // an unreadable file is reported, not raised
    }
    return platform::TPicture();
  }

  const TXlsExporter& e_;
  TChunkedList<TXlsStoredText>& texts_;  // released as they are laid out
  const TXlsGrid& grid_;
  TkpaXLSWorksheet& sheet_;
  TXlsRangeSource& ranges_;
  std::vector<std::string>& failedPictures_;
  std::optional<TXlsObjectLookup> lookup_;
  TRecentEdges recentColumns_{grid_.Columns, grid_};
  TRecentEdges recentRows_{grid_.Rows, grid_};
  TStyleChange<TBorderChange> borderChange_;
  TStyleChange<TFill> fillChange_;
  TEdgeLine edgeLines_[4];  // left, top, right, bottom
  static constexpr size_t kRestyledKept = 4096;
  TkpaInternTable<TRestyled, TByChange> restyled_;
  static constexpr uint32_t kLastOfStyle = 64;
  TRestyled lastOfStyle_[kLastOfStyle][2] = {};
  int32_t status_ = XLS_OK;
};

}  // namespace

int32_t LayOutWorksheet(TXlsExporter& exporter, TXlsRangeSource& ranges) {
  if (!exporter.CellMode) exporter.Grid.SplitOversized();
  return TLayout(exporter, ranges).Run();
}

}  // namespace sheetout
