/*
 * Turns compiled formula tokens, which stand in postfix order, back into infix text. FormulaText
 * walks the bytes once with a stack of strings: an operand pushes its text, and an operator or
 * function pops its operands and pushes the joined text. The one string left at the end is the
 * formula. Operator precedence is not considered, so parentheses around an operation come from
 * Paren tokens alone. QuotedSheetName works apart from the walk and prepares sheet names for use
 * before "!".
 */
#include "xlsx/xlsx_formula.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "formula/kpaExcelFormula.h"
#include "formula/kpaExcelFormula_iftab.h"
#include "platform/text.h"

namespace sheetout::xlsx {
namespace {

// Reads low byte first and checks no bounds; the token loop calls need() before it.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A reference corner: row u16, column field u16 (bits 0-13 column, bit 14 column relative,
// bit 15 row relative).
std::string Corner(uint16_t row, uint16_t colField) {
  std::string s;
  if (!(colField & 0x4000)) s.push_back('$');
  std::string letters;
  // Letters count from 1 with no zero digit, hence the c - 1. Column 27 gives c = 28, which yields
  // "B", then c = 1, which yields "A": "AB".
  for (int32_t c = (colField & 0x3FFF) + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  s += letters;
  if (!(colField & 0x8000)) s.push_back('$');
  s += std::to_string(row + 1);
  return s;
}

// to_chars gives the shortest digits that read back as the same double and ignores the locale, so
// the point stays ".". 1e20 comes out as "1e+20" and leaves as "1E+20".
std::string NumberText(double v) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  std::string s(digits, end);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// The function's name as spreadsheet programs spell it.
std::string FunctionText(uint16_t number) {
  if (number == 261) return "ERROR.TYPE";  // the one worksheet function whose name has a dot
  std::string name(FunctionName(number));
  if (name.empty()) throw std::runtime_error("Unknown function number " + std::to_string(number));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return name;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Names of letters, digits and "_" that start with a letter or "_" go unquoted, unless they
// read as an A1 reference ("AB12"), an R1C1 reference ("R2C3", "R", "C12") or a truth value;
// every other name is quoted, its quotes doubled.
std::string QuotedSheetName(std::string_view name) {
  bool plain = !name.empty() && (IsAsciiLetter(name.front()) || name.front() == '_');
  for (char c : name) plain = plain && (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_');
  if (plain) {
    size_t letters = 0;
    while (letters < name.size() && IsAsciiLetter(name[letters])) ++letters;
    size_t digits = letters;
    while (digits < name.size() && IsAsciiDigit(name[digits])) ++digits;
    // "Data2020" has four letters and stays plain; up to three letters count as a column, even
    // past the last real one.
    const bool a1 = letters <= 3 && digits > letters && digits == name.size();
    auto rc = [](char c) { return c == 'R' || c == 'r' || c == 'C' || c == 'c'; };
    size_t k = 0;
    // Takes at most two parts, each an R or C with optional digits. "R2C3" is used up and gets
    // quotes; "Rate" stops at "a" and stays plain.
    for (int part = 0; part < 2 && k < name.size() && rc(name[k]); ++part) {
      ++k;
      while (k < name.size() && IsAsciiDigit(name[k])) ++k;
    }
    const bool r1c1 = k == name.size();
    const bool truth = platform::SameTextCI(name, "TRUE") || platform::SameTextCI(name, "FALSE");
    plain = !a1 && !r1c1 && !truth;
  }
  if (plain) return std::string(name);
  std::string quoted = "'";
  for (char c : name) {
    if (c == '\'') quoted.push_back('\'');
    quoted.push_back(c);
  }
  return quoted + "'";
}

std::string FormulaText(const uint8_t* tokens, size_t size,
                        const std::vector<std::string>& sheetPrefixes) {
  std::vector<std::string> stack;
  auto bad = [] { throw std::runtime_error("Formula tokens do not form one expression"); };
  auto pop = [&] {
    if (stack.empty()) bad();
    std::string s = std::move(stack.back());
    stack.pop_back();
    return s;
  };
  // i never passes size, because each branch checks its operand bytes before it steps over them.
  auto need = [&](size_t n, size_t i) {
    if (i + n > size) bad();
  };
  auto prefix = [&](uint16_t ixti) -> const std::string* {
    if (ixti >= sheetPrefixes.size()) bad();
    return sheetPrefixes[ixti].empty() ? nullptr : &sheetPrefixes[ixti];
  };
  // Indexed by the distance from ptg::Add, so the order must follow the token codes up to ptg::Ne.
  static const char* const kBinary[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>"};
  for (size_t i = 0; i < size;) {
    const uint8_t t = tokens[i++];
    if (t >= ptg::Add && t <= ptg::Ne) {
      // The right operand was pushed last and comes off first: the tokens 5, 3, minus give b =
      // "3", a = "5" and "5-3".
      std::string b = pop(), a = pop();
      stack.push_back(a + kBinary[t - ptg::Add] + b);
    } else if (t == ptg::Uplus || t == ptg::Uminus) {
      stack.push_back((t == ptg::Uplus ? "+" : "-") + pop());
    } else if (t == ptg::Percent) {
      stack.push_back(pop() + "%");
    } else if (t == ptg::Paren) {
      stack.push_back("(" + pop() + ")");
    } else if (t == ptg::MissArg) {
      // An omitted argument is an empty string, so that its commas survive, as in IF(A1,,2).
      stack.emplace_back();
    } else if (t == ptg::Str) {
      need(2, i);
      // The count is in UTF-16 units, and the byte after it is skipped. Three units take 2 + 6 = 8
      // bytes.
      const size_t units = tokens[i];
      need(2 + 2 * units, i);
      std::u16string text(units, u'\0');
      for (size_t k = 0; k < units; ++k) text[k] = static_cast<char16_t>(Get16(tokens + i + 2 + 2 * k));
      i += 2 + 2 * units;
      std::string s = "\"";
      for (char c : platform::Utf16ToUtf8(text)) {
        if (c == '"') s.push_back('"');
        s.push_back(c);
      }
      stack.push_back(s + "\"");
    } else if (t == ptg::Int) {
      need(2, i);
      stack.push_back(std::to_string(Get16(tokens + i)));
      i += 2;
    } else if (t == ptg::Num) {
      need(8, i);
      double v;
      std::memcpy(&v, tokens + i, 8);  // little-endian, as the machines we run on
      stack.push_back(NumberText(v));
      i += 8;
    } else if (t == ptg::RefV) {
      need(4, i);
      stack.push_back(Corner(Get16(tokens + i), Get16(tokens + i + 2)));
      i += 4;
    } else if (t == ptg::AreaR) {
      need(8, i);
      // Both rows come first, then both column fields: rows 0 and 9 with fields 0xC000 and 0xC001
      // read "A1:B10".
      stack.push_back(Corner(Get16(tokens + i), Get16(tokens + i + 4)) + ":" +
                      Corner(Get16(tokens + i + 2), Get16(tokens + i + 6)));
      i += 8;
    } else if (t == ptg::Ref3dV) {
      need(6, i);
      const std::string* p = prefix(Get16(tokens + i));
      stack.push_back(p ? *p + Corner(Get16(tokens + i + 2), Get16(tokens + i + 4)) : "#REF!");
      i += 6;
    } else if (t == ptg::Area3dR) {
      need(10, i);
      const std::string* p = prefix(Get16(tokens + i));
      stack.push_back(p ? *p + Corner(Get16(tokens + i + 2), Get16(tokens + i + 6)) + ":" +
                              Corner(Get16(tokens + i + 4), Get16(tokens + i + 8))
                        : "#REF!");
      i += 10;
    } else if (t == ptg::FuncVarV) {
      need(3, i);
      const size_t args = tokens[i] & 0x7F;
      const uint16_t number = Get16(tokens + i + 1) & 0x7FFF;
      i += 3;
      // Without this check the unsigned subtraction below would wrap around.
      if (stack.size() < args) bad();
      std::string call = FunctionText(number) + "(";
      // Arguments lie on the stack in written order, so they are read upwards rather than popped.
      for (size_t k = stack.size() - args; k < stack.size(); ++k) {
        if (k > stack.size() - args) call.push_back(',');
        call += stack[k];
      }
      stack.resize(stack.size() - args);
      stack.push_back(call + ")");
    } else {
      // The length of an unknown token is not known either, so the walk cannot skip it.
      bad();
    }
  }
  // An empty token stream ends here too, with nothing on the stack.
  if (stack.size() != 1) bad();
  return stack.front();
}

}  // namespace sheetout::xlsx
