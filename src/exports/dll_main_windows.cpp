// The load and unload notifications of sheetout.dll.
#include <windows.h>

#include "exports/main.h"

// Load: the job tables and their lock exist from here on (they are made on first use, which
// is now). Unload by FreeLibrary: every job still open is released, as on Linux. When the
// process ends instead, nothing is released here: other threads are gone, and the
// destructors of the library's statics release the tables after this call.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      sheetout::JobWorkbook(-1);  // makes the tables
      break;
    case DLL_PROCESS_DETACH:
      if (reserved == nullptr) sheetout::ReleaseAllJobs();
      break;
    default:
      break;
  }
  return TRUE;
}
