#include "layout/xlgrid.h"

#include <cstdint>
#include <vector>

#include "model/kpaExcel.h"

namespace sheetout {
namespace {

// The high 64 bits of the 128-bit product a * b, exact. Compilers for 32-bit targets have
// no 128-bit integers; there the four 32-bit partial products give the same bits.
uint64_t MulHigh(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  return static_cast<uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
#else
  const uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32, bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
  const uint64_t lolo = aLo * bLo, hilo = aHi * bLo, lohi = aLo * bHi, hihi = aHi * bHi;
  const uint64_t middle = (lolo >> 32) + (hilo & 0xFFFFFFFFu) + lohi;
  return hihi + (hilo >> 32) + (middle >> 32);
#endif
}

}  // namespace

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
    q = static_cast<int64_t>(MulHigh(reciprocal_, static_cast<uint64_t>(v)));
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

void TXlsGrid::AddEdge(TLongintList& list, TKnownEdges& known, int64_t v) {
  int64_t& slot = known.At[SlotOfEdge(v, TKnownEdges::kSlotBits)];
  if (slot == v) return;
  list.Add(Quantize(v));
  slot = v;
}

void TXlsGrid::AddEdges(TLongintList& list, TKnownEdges& known, int64_t low, int64_t high) {
  if (known.Resolution != Resolution) {
    known.Forget();
    known.Resolution = Resolution;
  }
  AddEdge(list, known, low);
  AddEdge(list, known, high);
}

// Most objects only repeat edges entered before: they cost a few comparisons and no call.
void TXlsGrid::AddRect(int64_t top, int64_t left, int64_t bottom, int64_t right) {
  if (knownColumns_.Knows(left, Resolution) && knownColumns_.Knows(right, Resolution) &&
      knownRows_.Knows(top, Resolution) && knownRows_.Knows(bottom, Resolution))
    return;
  AddEdges(Columns, knownColumns_, left, right);
  AddEdges(Rows, knownRows_, top, bottom);
}

void TXlsGrid::AddRows(int64_t top, int64_t bottom) {
  if (knownRows_.Knows(top, Resolution) && knownRows_.Knows(bottom, Resolution)) return;
  AddEdges(Rows, knownRows_, top, bottom);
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

namespace {

// The most grid units whose length fits: fits(d) for a length d in micrometres, true for
// short lengths and false from some length on. At least 1: a single grid unit cannot be
// split.
template <class Fits>
int64_t MostUnitsThatFit(int64_t resolution, Fits fits) {
  int64_t lo = 1, hi = 2;
  while (hi < (int64_t{1} << 31) && fits(hi * resolution)) hi *= 2;
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    (fits(mid * resolution) ? lo : hi) = mid;
  }
  return lo;
}

// Boundaries inside every interval of the list longer than most units, when the file holds
// the columns or rows that result (at most maxIntervals); otherwise the worksheet is beyond
// the format anyway, and the list stays as it is.
void Split(TLongintList& list, int64_t most, size_t maxIntervals) {
  const std::vector<int64_t>& b = list.Values();
  size_t intervals = b.size() - 1;
  for (size_t i = 1; i < b.size() && intervals <= maxIntervals; ++i) {
    const int64_t gap = b[i] - b[i - 1];
    if (gap > most) intervals += static_cast<size_t>((gap - 1) / most);
  }
  if (intervals == b.size() - 1 || intervals > maxIntervals) return;
  std::vector<int64_t> added;
  for (size_t i = 1; i < b.size(); ++i) {
    const int64_t gap = b[i] - b[i - 1];
    const int64_t parts = (gap + most - 1) / most;
    for (int64_t j = 1; j < parts; ++j) added.push_back(b[i - 1] + gap * j / parts);
  }
  for (int64_t v : added) list.Add(v);
}

}  // namespace

void TXlsGrid::SplitOversized() {
  constexpr size_t kFileColumns = 256, kFileRows = 65536;
  Split(Columns, MostUnitsThatFit(Resolution, [](int64_t d) {
          return TkpaXLSCol::UnitsOfInches(ColumnInches(d)) <= TkpaXLSCol::kMaxWidth;
        }), kFileColumns);
  Split(Rows, MostUnitsThatFit(Resolution, [](int64_t d) {
          return TkpaXLSRow::TwipsOfInches(RowInches(d)) <= TkpaXLSRow::kMaxHeight;
        }), kFileRows);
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
