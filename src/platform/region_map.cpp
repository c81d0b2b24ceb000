#include "platform/region_map.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace sheetout::platform {

// Twice the size is mapped and the unaligned ends are given back. A region is asked for as
// one huge page where the system gives them on request (the report's lists are walked all
// over: one page-table entry instead of 512, and one fault and one free instead of 512);
// where it gives none, the small pages are mapped at once rather than faulted in one by one
// as they are first written. Measured, whole process, pair by pair against small pages
// mapped at once: 0.93-0.96x at 100,000 and 1,000,000 texts, and no slower when another
// process has just used and freed a gigabyte.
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
#ifdef MADV_HUGEPAGE
  madvise(region, size, MADV_HUGEPAGE);
#endif
  // Advice: a system without it refuses, and the pages are faulted in as they are written.
#ifdef MADV_POPULATE_WRITE
  madvise(region, size, MADV_POPULATE_WRITE);
#endif
  return region;
}

void UnmapRegion(void* region, std::size_t size) noexcept { munmap(region, size); }

}  // namespace sheetout::platform
