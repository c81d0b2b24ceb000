// The exported functions of libsheetout.so, loaded at run time as a host loads them.
#pragma once

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include "sheetout.h"

namespace sheetout::testing {

struct Library {
  void* handle = nullptr;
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
    handle = dlopen(SHEETOUT_SHARED_LIB, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(dlerror());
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
  ~Library() { dlclose(handle); }

 private:
  template <typename F>
  void Bind(F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f) throw std::runtime_error(std::string("missing export ") + name);
  }
};

}  // namespace sheetout::testing
