// A byte vector whose growth leaves the new bytes unset, for buffers that are written right
// after they grow: resize costs no zero fill.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace sheetout {

template <class T>
struct TkpaNoFillAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TkpaNoFillAllocator<U>;
  };
  TkpaNoFillAllocator() = default;
  template <class U>
  TkpaNoFillAllocator(const TkpaNoFillAllocator<U>&) noexcept {}

  // resize() value-initializes through construct(p); default-initializing leaves bytes unset.
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using TkpaRawBytes = std::vector<uint8_t, TkpaNoFillAllocator<uint8_t>>;

}  // namespace sheetout
