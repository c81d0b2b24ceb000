// Finds the last box (in order of arrival) that contains a query box, without scanning
// every box: a segment tree over the arrival order whose nodes hold the union bounds of
// their boxes. The search goes right (later) first and skips every subtree whose bounds
// cannot contain the query. Boxes of a report arrive roughly in page order, so the
// bounds of a subtree stay tight and a search visits few nodes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace sheetout {

template <size_t D>
class TLastContainingIndex {
 public:
  struct Box {
    std::array<int64_t, D> lo, hi;  // inclusive
  };

  // Appends a box; ids are returned by FindLast. Build must run before the first search.
  void Add(const Box& box, int32_t id) {
    boxes_.push_back(box);
    ids_.push_back(id);
  }

  void Build() {
    leaves_ = 1;
    while (leaves_ < boxes_.size()) leaves_ *= 2;
    Box none;
    none.lo.fill(std::numeric_limits<int64_t>::max());
    none.hi.fill(std::numeric_limits<int64_t>::min());
    nodes_.assign(2 * leaves_, none);
    for (size_t i = 0; i < boxes_.size(); ++i) nodes_[leaves_ + i] = boxes_[i];
    for (size_t n = leaves_ - 1; n >= 1; --n) {
      for (size_t d = 0; d < D; ++d) {
        nodes_[n].lo[d] = std::min(nodes_[2 * n].lo[d], nodes_[2 * n + 1].lo[d]);
        nodes_[n].hi[d] = std::max(nodes_[2 * n].hi[d], nodes_[2 * n + 1].hi[d]);
      }
    }
  }

  // The id of the last box with lo <= query.lo and query.hi <= hi in every dimension,
  // or -1.
  int32_t FindLast(const Box& query) const {
    if (boxes_.empty()) return -1;
    return Search(1, query);
  }

  size_t Size() const { return boxes_.size(); }

 private:
  bool Covers(const Box& b, const Box& q) const {
    for (size_t d = 0; d < D; ++d)
      if (b.lo[d] > q.lo[d] || b.hi[d] < q.hi[d]) return false;
    return true;
  }

  int32_t Search(size_t node, const Box& q) const {
    if (!Covers(nodes_[node], q)) return -1;
    if (node >= leaves_) {  // a leaf's bounds are its box
      const size_t i = node - leaves_;
      return i < ids_.size() ? ids_[i] : -1;
    }
    const int32_t right = Search(2 * node + 1, q);
    return right >= 0 ? right : Search(2 * node, q);
  }

  std::vector<Box> boxes_;
  std::vector<int32_t> ids_;
  std::vector<Box> nodes_;  // 1-based heap layout; leaves from leaves_
  size_t leaves_ = 0;
};

}  // namespace sheetout
