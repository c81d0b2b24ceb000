// Positions of table entries found by their hash, for the tables that keep each distinct
// format once. Open addressing over a power-of-two array: no allocation per entry and no
// division per look-up, which a std::unordered_map spends on every one of a report's
// texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sheetout {

// Folds v into a running hash (the boost hash_combine step).
inline size_t HashCombine(size_t seed, size_t v) {
  return seed ^ (v + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

class THashIndex {
 public:
  // A stored position with this hash for which same(position) holds, or -1. The tables
  // insert an entry only when no equal one is stored, so at most one position matches.
  template <class Same>
  int32_t Find(size_t hash, Same&& same) const {
    if (slots_.empty()) return -1;
    for (size_t i = Home(hash);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.position < 0) return -1;
      if (slot.hash == hash && same(slot.position)) return slot.position;
    }
  }

  // Adds a position.
  void Insert(size_t hash, int32_t position) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    size_t i = Home(hash);
    while (slots_[i].position >= 0) i = (i + 1) & mask_;
    slots_[i] = {hash, position};
    ++used_;
  }

  void Clear() {
    slots_.clear();
    mask_ = 0;
    used_ = 0;
  }

 private:
  struct Slot {
    size_t hash = 0;
    int32_t position = -1;  // -1: empty
  };

  // The hash's top bits after a multiplication, so that hashes differing only in their high
  // bits spread too.
  size_t Home(size_t hash) const {
    return static_cast<size_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.position < 0) continue;
      size_t i = Home(slot.hash);
      while (slots_[i].position >= 0) i = (i + 1) & mask_;
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

}  // namespace sheetout
