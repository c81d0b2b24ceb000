#include "layout/xlgrid.h"

#include <cstdint>

#include "model/kpaExcel.h"

namespace sheetout {

TXlsGrid::TXlsGrid() {
  Columns.Add(0);
  Rows.Add(0);
}

int64_t TXlsGrid::Quantize(int64_t v) const {
  // The exact quotient rounded to the nearest integer, halves to even: what nearbyint gives
  // for v / Resolution in floating point, computed in integers (this runs for every edge).
  const int64_t d = Resolution;
  int64_t q, r;
  if (v >= 0 && v <= UINT32_MAX && d > 1 && d <= UINT32_MAX) {
    // Edges of all but the longest reports: a multiplication by the reciprocal instead of
    // a division, exact for 32-bit operands.
    if (d != reciprocalOf_) {
      reciprocal_ = UINT64_MAX / static_cast<uint64_t>(d) + 1;
      reciprocalOf_ = d;
    }
    q = static_cast<int64_t>(
        (static_cast<unsigned __int128>(reciprocal_) * static_cast<uint64_t>(v)) >> 64);
    r = v - q * d;
  } else {
    q = v / d;
    r = v % d;  // truncated towards zero
    if (r < 0) {  // floor division: 0 <= r < d
      --q;
      r += d;
    }
  }
  const int64_t twice = 2 * r;
  if (twice > d || (twice == d && (q & 1) != 0)) ++q;
  return q;
}

void TXlsGrid::AddRect(int64_t top, int64_t left, int64_t bottom, int64_t right) {
  Columns.Add(Quantize(left));
  Columns.Add(Quantize(right));
  Rows.Add(Quantize(top));
  Rows.Add(Quantize(bottom));
}

// Columns are narrowed by 1/1.05 and rows heightened by 1.05 x 0.98125 so that the sheet
// prints at the size of the report page.
double TXlsGrid::ColumnInches(int64_t d) {
  return static_cast<double>(static_cast<long double>(d) / 10000.0L / 2.54L / 1.05L);
}

double TXlsGrid::RowInches(int64_t d) {
  return static_cast<double>(static_cast<long double>(d) / 10000.0L / 2.54L * 1.05L *
                             0.98125L);
}

void TXlsGrid::ApplyToWorksheet(TkpaXLSWorksheet& worksheet) const {
  for (int32_t i = 1; i < Columns.Count(); ++i) {
    const int64_t d = (Columns.Items(i) - Columns.Items(i - 1)) * Resolution;
    worksheet.GetCol(i - 1)->SetWidthInches(ColumnInches(d));
  }
  // A report repeats a few row heights over thousands of rows: each is worked out once.
  int64_t lastSize = -1;
  int32_t lastHeight = 0;
  for (int32_t i = 1; i < Rows.Count(); ++i) {
    const int64_t d = (Rows.Items(i) - Rows.Items(i - 1)) * Resolution;
    TkpaXLSRow* row = worksheet.GetRow(i - 1);
    if (d != lastSize) {
      row->SetHeightInches(RowInches(d));
      lastSize = d;
      lastHeight = row->Height;
    } else {
      row->Height = lastHeight;
    }
  }
}

}  // namespace sheetout
