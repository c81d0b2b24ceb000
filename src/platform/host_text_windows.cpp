#include "platform/host_text.h"

#include <windows.h>

#include <cstring>

#include "platform/text.h"

namespace sheetout::platform {

THostText::THostText(const char* text) : text_(text) {
  if (text == nullptr) return;
  const std::size_t size = std::strlen(text);
  if (IsValidUtf8(std::string_view(text, size)) || size > 0x7FFFFFFF) return;
  const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), nullptr, 0);
  if (units <= 0) return;
  std::u16string wide(static_cast<std::size_t>(units), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), reinterpret_cast<wchar_t*>(wide.data()),
                      units);
  converted_ = Utf16ToUtf8(wide);
  text_ = converted_.c_str();
}

}  // namespace sheetout::platform
