// Number formats known by their code, for the .xls and the package writer alike: a code
// equal to a known one, also ignoring case, takes its number, and of equal codes the first
// keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "model/kpaInternTable.h"
#include "platform/text.h"

namespace sheetout {

class TkpaNumberFormatNames {
 public:
  // Makes code known by number, unless a code equal to it is known already.
  void Add(const std::string& code, int32_t number) { NumberOf(code, [number] { return number; }); }

  // The number of code's format; a code not known takes newNumber(), and added says so.
  template <class NewNumber>
  std::pair<int32_t, bool> NumberOf(const std::string& code, NewNumber&& newNumber) {
    // A code as given is looked up first: most codes come again spelt the same.
    if (const int32_t exact = byCode_.Find(code); exact >= 0) return {byCode_[exact].Number, false};
    std::u32string key = platform::FoldText(code);
    const auto [folded, added] =
        byFolded_.Intern(key, [&] { return TFolded{std::move(key), newNumber()}; });
    const int32_t number = byFolded_[folded].Number;
    byCode_.Intern({code, number});
    return {number, added};
  }

 private:
  struct TNamed {
    std::string Code;
    int32_t Number;
  };
  struct TByCode {
    using Key = std::string;
    static const std::string& KeyOf(const TNamed& f) { return f.Code; }
    static size_t Hash(const std::string& code) { return std::hash<std::string>()(code); }
  };
  struct TFolded {
    std::u32string Code;
    int32_t Number;
  };
  struct TByFolded {
    using Key = std::u32string;
    static const std::u32string& KeyOf(const TFolded& f) { return f.Code; }
    static size_t Hash(const std::u32string& code) { return std::hash<std::u32string>()(code); }
  };
  TkpaInternTable<TNamed, TByCode> byCode_;
  TkpaInternTable<TFolded, TByFolded> byFolded_;
};

}  // namespace sheetout
