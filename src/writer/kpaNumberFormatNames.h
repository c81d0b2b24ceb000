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
        byFolded_.Intern(key, [&] { return TNamed<std::u32string>{std::move(key), newNumber()}; });
    const int32_t number = byFolded_[folded].Number;
    byCode_.Intern({code, number});
    return {number, added};
  }

 private:
  // A code as given (std::string) or case-folded (std::u32string), and its number.
  template <class Text>
  struct TNamed {
    Text Code;
    int32_t Number;
  };
  template <class Text>
  struct TByCode {
    using Key = Text;
    static const Text& KeyOf(const TNamed<Text>& f) { return f.Code; }
    static size_t Hash(const Text& code) { return std::hash<Text>()(code); }
  };
  TkpaInternTable<TNamed<std::string>, TByCode<std::string>> byCode_;
  TkpaInternTable<TNamed<std::u32string>, TByCode<std::u32string>> byFolded_;
};

}  // namespace sheetout
