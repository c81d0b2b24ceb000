#include "platform/processors.h"

#include <windows.h>

namespace sheetout::platform {

int32_t UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
  int32_t n = 0;
  for (; process != 0; process &= process - 1) ++n;
  return n;
}

}  // namespace sheetout::platform
