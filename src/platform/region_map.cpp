#include "platform/region_map.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace sheetout::platform {

// Twice the size is mapped and the unaligned ends are given back. The pages are mapped at
// once, not faulted in one by one as they are first written. Huge pages are not asked for:
// a virtual machine that reports its free memory to the host reports whole free huge
// pages, so a fresh one mostly has to be supplied by the host again, while small pages
// come from memory the guest used a moment ago (measured: 10% slower with huge pages after
// another process ran, 17% faster when runs follow each other).
void* MapAlignedRegion(std::size_t size) {
  void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (begin + size - 1) & ~(size - 1);
  if (aligned > begin) munmap(raw, aligned - begin);
  const std::uintptr_t tail = aligned + size;
  const std::uintptr_t end = begin + 2 * size;
  if (end > tail) munmap(reinterpret_cast<void*>(tail), end - tail);
  void* region = reinterpret_cast<void*>(aligned);
  // Advice: a system without it refuses, and the pages are faulted in as they are written.
#ifdef MADV_POPULATE_WRITE
  madvise(region, size, MADV_POPULATE_WRITE);
#endif
  return region;
}

void UnmapRegion(void* region, std::size_t size) noexcept { munmap(region, size); }

}  // namespace sheetout::platform
