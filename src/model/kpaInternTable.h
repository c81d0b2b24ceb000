// The one way this tree keeps each distinct value once: fonts, number formats, cell
// formats, palette colours, a worksheet's styles, the exporter's text styles.
//
// A table holds its entries in the order they first arrived, and an entry's position is the
// number it was handed out: a value equal to a stored one finds the first such entry and
// is never stored again ("first equal wins"). What makes two entries equal is the table's
// key, which its traits name:
//
//   struct Traits {
//     using Key = ...;
//     static const Key& KeyOf(const Entry&);   // or returning a Key by value
//     static size_t Hash(const Key&);
//   };
//
// Positions are found through an open-addressing index over a power-of-two array: no
// allocation per entry and no division per look-up, which a std::unordered_map spends on
// every one of a report's texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sheetout {

// Folds v into a running hash (the boost hash_combine step). v is 64 bits wide on every
// target, so that values packed into its upper half count on 32-bit systems too.
inline size_t HashCombine(size_t seed, uint64_t v) {
  const auto word = sizeof(size_t) < sizeof(uint64_t) ? static_cast<size_t>(v ^ (v >> 32))
                                                      : static_cast<size_t>(v);
  return seed ^ (word + static_cast<size_t>(0x9E3779B97F4A7C15ull) + (seed << 6) + (seed >> 2));
}

// Traits for a table whose entries are their own keys.
template <class T, size_t (*HashFn)(const T&)>
struct TkpaSelfKey {
  using Key = T;
  static const T& KeyOf(const T& entry) { return entry; }
  static size_t Hash(const T& key) { return HashFn(key); }
};

// Store: a sequence with emplace_back, operator[], size and swap; a std::deque keeps
// the entries in place for callers that hold pointers to them.
template <class Entry, class Traits, class Store = std::vector<Entry>>
class TkpaInternTable {
 public:
  using Key = typename Traits::Key;

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  bool Empty() const { return entries_.empty(); }
  const Entry& operator[](int32_t position) const { return entries_[static_cast<size_t>(position)]; }
  // An entry's other fields may change; its key must not.
  Entry& At(int32_t position) { return entries_[static_cast<size_t>(position)]; }
  const Store& Entries() const { return entries_; }

  // The position of the entry whose key equals key, or -1.
  int32_t Find(const Key& key) const { return Find(Traits::Hash(key), SameKey(key)); }

  // The position of the entry equal to key, with make() appended when there is none.
  template <class Make>
  std::pair<int32_t, bool> Intern(const Key& key, Make&& make) {
    const size_t hash = Traits::Hash(key);
    const int32_t found = Find(hash, SameKey(key));
    if (found >= 0) return {found, false};
    return {Append(hash, make()), true};
  }
  std::pair<int32_t, bool> Intern(const Entry& entry) {
    return Intern(Traits::KeyOf(entry), [&]() -> const Entry& { return entry; });
  }

  // For callers that compare without building a Key (the hash must be the one
  // Traits::Hash gives the entry's key): the position of an entry with this hash for which
  // same(entry) holds, or -1.
  template <class Same>
  int32_t Find(size_t hash, Same&& same) const {
    if (slots_.empty()) return -1;
    for (size_t i = Home(hash);; i = (i + 1) & mask_) {
      const TSlot& slot = slots_[i];
      if (slot.Position < 0) return -1;
      if (slot.Hash == hash && same(entries_[static_cast<size_t>(slot.Position)]))
        return slot.Position;
    }
  }
  // Appends an entry that no stored one equals; its position.
  template <class E>
  int32_t Append(size_t hash, E&& entry) {
    entries_.emplace_back(std::forward<E>(entry));
    const auto position = static_cast<int32_t>(entries_.size() - 1);
    if (2 * entries_.size() > slots_.size()) Grow();
    Place({hash, position});
    return position;
  }

  // Empty, with its memory given back.
  void Clear() {
    Store().swap(entries_);
    std::vector<TSlot>().swap(slots_);
    mask_ = 0;
  }

 private:
  struct TSlot {
    size_t Hash = 0;
    int32_t Position = -1;  // -1: empty
  };

  static auto SameKey(const Key& key) {
    return [&key](const Entry& entry) { return Traits::KeyOf(entry) == key; };
  }

  // The hash's top bits after a multiplication, so that hashes differing only in their high
  // bits spread too.
  size_t Home(size_t hash) const {
    return static_cast<size_t>((static_cast<uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
  }

  void Place(const TSlot& slot) {
    size_t i = Home(slot.Hash);
    while (slots_[i].Position >= 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }

  // At most half full, so that a miss ends soon.
  void Grow() {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : 2 * old.size(), TSlot{});
    mask_ = slots_.size() - 1;
    for (const TSlot& slot : old)
      if (slot.Position >= 0) Place(slot);
  }

  Store entries_;
  std::vector<TSlot> slots_;
  size_t mask_ = 0;
};

}  // namespace sheetout
