#include "platform/region_map.h"

#include <windows.h>

#include <cstdint>
#include <new>

namespace sheetout::platform {

// VirtualAlloc aligns to 64 KiB only: twice the size is reserved to find an aligned
// address, given back, and the aligned part committed there. Another thread may take the
// address in between; then the next attempt finds another.
void* MapAlignedRegion(std::size_t size) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    void* probe = VirtualAlloc(nullptr, 2 * size, MEM_RESERVE, PAGE_NOACCESS);
    if (probe == nullptr) break;
    const auto begin = reinterpret_cast<std::uintptr_t>(probe);
    const std::uintptr_t aligned = (begin + size - 1) & ~(std::uintptr_t{size} - 1);
    VirtualFree(probe, 0, MEM_RELEASE);
    if (void* region = VirtualAlloc(reinterpret_cast<void*>(aligned), size,
                                    MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE))
      return region;
  }
  throw std::bad_alloc();
}

void UnmapRegion(void* region, std::size_t) noexcept { VirtualFree(region, 0, MEM_RELEASE); }

}  // namespace sheetout::platform
