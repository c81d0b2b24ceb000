#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "writer/biff_records.h"
#include "writer/kpaRowRanges.h"
#include "writer/kpaWorksheetWriter.h"

namespace sheetout::testing {
namespace {

// The plain reference: every row scans the whole range list and sorts the hits by Left.
class LinearRowRanges : public TkpaRowRangeSource {
 public:
  explicit LinearRowRanges(const TkpaXLSWorksheet& ws) : ws_(ws) {}
  TkpaRowPieceList PiecesOfRow(int32_t row) override {
    hits_.clear();
    for (int32_t i = 0; i < ws_.RangeCount(); ++i) {
      TkpaXLSRange* r = ws_.Range(i);
      if (r->Top <= row && row <= r->Bottom) hits_.push_back({r->Left, r->Right, r, false});
    }
    std::sort(hits_.begin(), hits_.end(),
              [](const auto& a, const auto& b) { return a.Left < b.Left; });
    return hits_;
  }

 private:
  const TkpaXLSWorksheet& ws_;
  std::vector<TkpaRowPiece> hits_;
};

std::vector<uint8_t> WriteSheet(const TkpaXLSWorksheet& ws, TkpaRowRangeSource* rows) {
  platform::TMemoryStream stream;
  TkpaWorksheetWriter(stream, 0).WriteWorksheet(ws, nullptr, rows);
  return stream.Bytes();
}

// Random sheets with ranges of every shape, later ones replacing those they overlap, so the
// list order differs from the row order: the worksheet's row index must give the lists of a
// linear scan, and the writer the same bytes with either.
TEST(RowRanges, WorksheetIndexGivesTheListsAndBytesOfALinearScan) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 60; ++round) {
    TkpaXLSWorkbook wb;
    TkpaXLSWorksheet& ws = *wb.AddWorksheet();
    const int32_t rows = 1 + static_cast<int32_t>(rng() % 300);
    const int32_t firstRow = static_cast<int32_t>(rng() % 50);
    const int count = 1 + static_cast<int>(rng() % 400);
    for (int i = 0; i < count; ++i) {
      const int32_t left = static_cast<int32_t>(rng() % 60);
      const int32_t top = firstRow + static_cast<int32_t>(rng() % static_cast<uint32_t>(rows));
      const int32_t w = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 8) : 0;
      const int32_t h = rng() % 4 == 0 ? static_cast<int32_t>(rng() % 40) : 0;
      TkpaXLSRange* r = ws.GetRange(left, top, left + w, top + h);
      switch (rng() % 4) {
        case 0: r->SetValue(static_cast<double>(rng() % 1000) / 8); break;
        case 1: r->SetValue("t" + std::to_string(i)); break;
        case 2: r->SetValue(""); break;
        default: break;
      }
      if (rng() % 10 == 0) ws.GetRow(top)->Height = 300 + static_cast<int32_t>(rng() % 200);
    }
    for (int32_t i = 0; i < ws.RangeCount(); ++i)
      ws.Range(i)->SetSSTIndex(ws.Range(i)->Value().AsText().empty() ? -1 : i);
    LinearRowRanges linear(ws);
    TkpaWorksheetRowRanges indexed(ws);
    for (int32_t row = ws.FirstRow - 1; row <= ws.LastRow + 1; ++row) {
      const TkpaRowPieceList linearPieces = linear.PiecesOfRow(row);
      const std::vector<TkpaRowPiece> want(linearPieces.begin(), linearPieces.end());
      const TkpaRowPieceList got = indexed.PiecesOfRow(row);
      auto same = [](const TkpaRowPiece& a, const TkpaRowPiece& b) {
        return a.Left == b.Left && a.Right == b.Right && a.Range == b.Range &&
               a.BorderOnly == b.BorderOnly;
      };
      ASSERT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end(), same))
          << "round " << round << ", row " << row;
    }
    const auto expected = WriteSheet(ws, &linear);
    ASSERT_EQ(WriteSheet(ws, nullptr), expected) << "round " << round;
  }
}

}  // namespace
}  // namespace sheetout::testing
