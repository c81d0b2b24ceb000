// The exported functions of libsheetout.so (sheetout.dll), loaded at run time as a host
// loads them.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include <stdexcept>
#include <string>

#include "sheetout.h"

namespace sheetout::testing {

// Loads the library in its constructor and gives the exports as typed function pointers. They stay
// valid as long as this object lives, since its destructor unloads the library.
struct Library {
  // The types come from the declarations in the header, so a changed signature reaches the tests
  // at compile time. decltype does not evaluate its operand, so the tests need not link the
  // library.
  decltype(&::XlsJobOpen) JobOpen;
  decltype(&::XlsInitWorksheet) InitWorksheet;
  decltype(&::XlsSetOptionString) SetOptionString;
  decltype(&::XlsNewPage) NewPage;
  decltype(&::XlsAddLineObject) AddLine;
  decltype(&::XlsAddRectangleObject) AddRectangle;
  decltype(&::XlsAddTextObject) AddText;
  decltype(&::XlsAddImageObject) AddImage;
  decltype(&::XlsFinalizeWorksheet) FinalizeWorksheet;
  decltype(&::XlsFinalizeWorkbook) FinalizeWorkbook;
  decltype(&::XlsJobClose) JobClose;
  decltype(&::XlsGetLastError) GetLastError;

  Library() {
#if defined(_WIN32)
    handle = LoadLibraryA(SHEETOUT_SHARED_LIB);
    if (!handle) throw std::runtime_error("LoadLibrary failed: " SHEETOUT_SHARED_LIB);
#else
    // RTLD_NOW resolves the library's undefined functions at once, so a missing dependency fails
    // here and not in the middle of a test.
    handle = dlopen(SHEETOUT_SHARED_LIB, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
#endif
    Bind(JobOpen, "XlsJobOpen");
    Bind(InitWorksheet, "XlsInitWorksheet");
    Bind(SetOptionString, "XlsSetOptionString");
    Bind(NewPage, "XlsNewPage");
    Bind(AddLine, "XlsAddLineObject");
    Bind(AddRectangle, "XlsAddRectangleObject");
    Bind(AddText, "XlsAddTextObject");
    Bind(AddImage, "XlsAddImageObject");
    Bind(FinalizeWorksheet, "XlsFinalizeWorksheet");
    Bind(FinalizeWorkbook, "XlsFinalizeWorkbook");
    Bind(JobClose, "XlsJobClose");
    Bind(GetLastError, "XlsGetLastError");
  }
#if defined(_WIN32)
  ~Library() { FreeLibrary(handle); }
  HMODULE handle = nullptr;
#else
  ~Library() { dlclose(handle); }
  void* handle = nullptr;
#endif

 private:
  // F is deduced from the member, so the untyped address gets exactly that member's type. A name
  // the library does not export throws here, before a test can call a null pointer.
  template <typename F>
  void Bind(F& f, const char* name) {
#if defined(_WIN32)
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(handle, name)));
#else
    f = reinterpret_cast<F>(dlsym(handle, name));
#endif
    if (!f) throw std::runtime_error(std::string("missing export ") + name);
  }
};

}  // namespace sheetout::testing
