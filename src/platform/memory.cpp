/*
 * Asks the kernel to map the whole pages of a block ahead of its first writes.
 */
#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace sheetout::platform {

void PrefaultForWriting(void* block, std::size_t size) {
#ifdef MADV_POPULATE_WRITE
  static const std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  // Start rounds up and end rounds down: with 4096-byte pages, 0x3000 bytes at 0x1010 give 0x2000
  // to 0x4000.
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(block) + size) & ~(page - 1);
  // A system without the advice refuses it, which changes nothing.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace sheetout::platform
