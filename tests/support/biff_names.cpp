/*
 * Translates between BIFF8 record numbers and their names through one constant table that both
 * directions search from the start. The two differ when nothing matches: a number without a name
 * still gets a printable text, while an unknown name throws.
 */
#include "support/biff_names.h"

#include <cstdio>
#include <stdexcept>

namespace sheetout::testing {
namespace {

struct TNamedRecord {
  uint16_t type;
  const char* name;
};

// Each number and each name must occur once, because both searches stop at the first match and a
// second entry would never be found. The rows ascend by number for the reader; the searches do not
// depend on it.
constexpr TNamedRecord kRecords[] = {
    {0x0006, "FORMULA"},        {0x000A, "EOF"},           {0x000C, "CALCCOUNT"},
    {0x000D, "CALCMODE"},       {0x000E, "PRECISION"},     {0x000F, "REFMODE"},
    {0x0010, "DELTA"},          {0x0011, "ITERATION"},     {0x0012, "PROTECT"},
    {0x0013, "PASSWORD"},       {0x0014, "HEADER"},        {0x0015, "FOOTER"},
    {0x0017, "EXTERNSHEET"},    {0x0018, "NAME"},          {0x0019, "WINDOWPROTECT"},
    {0x001A, "VERTICALPAGEBREAKS"}, {0x001B, "HORIZONTALPAGEBREAKS"}, {0x001C, "NOTE"},
    {0x001D, "SELECTION"},      {0x0022, "DATEMODE"},      {0x0026, "LEFTMARGIN"},
    {0x0027, "RIGHTMARGIN"},    {0x0028, "TOPMARGIN"},     {0x0029, "BOTTOMMARGIN"},
    {0x002A, "PRINTHEADERS"},   {0x002B, "PRINTGRIDLINES"}, {0x002F, "FILEPASS"},
    {0x0031, "FONT"},           {0x003C, "CONTINUE"},      {0x003D, "WINDOW1"},
    {0x0040, "BACKUP"},         {0x0041, "PANE"},          {0x0042, "CODEPAGE"},
    {0x004D, "PLS"},            {0x0055, "DEFCOLWIDTH"},   {0x005C, "WRITEACCESS"},
    {0x005D, "OBJ"},            {0x005F, "SAVERECALC"},    {0x0063, "OBJPROTECT"},
    {0x007D, "COLINFO"},        {0x007F, "IMDATA"},        {0x0080, "GUTS"},
    {0x0081, "WSBOOL"},         {0x0082, "GRIDSET"},       {0x0083, "HCENTER"},
    {0x0084, "VCENTER"},        {0x0085, "BOUNDSHEET"},    {0x008C, "COUNTRY"},
    {0x008D, "HIDEOBJ"},        {0x0092, "PALETTE"},       {0x009C, "FNGROUPCOUNT"},
    {0x00A0, "SCL"},            {0x00A1, "SETUP"},         {0x00BD, "MULRK"},
    {0x00BE, "MULBLANK"},       {0x00C1, "MMS"},           {0x00D7, "DBCELL"},
    {0x00DA, "BOOKBOOL"},       {0x00E0, "XF"},            {0x00E1, "INTERFACEHDR"},
    {0x00E2, "INTERFACEEND"},   {0x00E5, "MERGEDCELLS"},   {0x00EB, "MSODRAWINGGROUP"},
    {0x00EC, "MSODRAWING"},     {0x00ED, "MSODRAWINGSELECTION"}, {0x00EF, "PHONETIC"},
    {0x00FC, "SST"},            {0x00FD, "LABELSST"},      {0x00FF, "EXTSST"},
    {0x013D, "TABID"},          {0x0160, "USESELFS"},      {0x0161, "DSF"},
    {0x01AE, "SUPBOOK"},        {0x01AF, "PROT4REV"},      {0x01B6, "TXO"},
    {0x01B7, "REFRESHALL"},     {0x01B8, "HLINK"},         {0x01BC, "PROT4REVPASS"},
    {0x01C0, "EXCEL9FILE"},     {0x0200, "DIMENSIONS"},    {0x0201, "BLANK"},
    {0x0203, "NUMBER"},         {0x0204, "LABEL"},         {0x0205, "BOOLERR"},
    {0x0207, "STRING"},         {0x0208, "ROW"},           {0x020B, "INDEX"},
    {0x0221, "ARRAY"},          {0x0225, "DEFAULTROWHEIGHT"}, {0x023E, "WINDOW2"},
    {0x027E, "RK"},             {0x0293, "STYLE"},         {0x041E, "FORMAT"},
    {0x04BC, "SHRFMLA"},        {0x0809, "BOF"},           {0x0862, "SHEETEXT"},
    {0x0863, "BOOKEXT"},        {0x087C, "XFCRC"},         {0x087D, "XFEXT"},
    {0x088C, "COMPAT12"},       {0x088E, "TABLESTYLES"},   {0x0892, "STYLEEXT"},
    {0x0896, "THEME"},          {0x089A, "MTRSETTINGS"},   {0x08A3, "FORCEFULLCALCULATION"},
};

}  // namespace

std::string RecordName(uint16_t type) {
  for (const auto& r : kRecords)
    if (r.type == type) return r.name;
  // The longest text is 9 characters of prefix, 4 hex digits and the terminator, 14 bytes in all,
  // since a uint16_t never needs more than four digits.
  char text[16];
  std::snprintf(text, sizeof text, "record 0x%04X", type);
  return text;
}

// The match is exact and case-sensitive, so "xf" throws although "XF" gives 0x00E0. The fallback
// text of RecordName is not read back either: "record 0x1234" throws too.
uint16_t RecordType(std::string_view name) {
  // Comparing through the string_view compares characters, not pointers, and the name needs no
  // terminator.
  for (const auto& r : kRecords)
    if (name == r.name) return r.type;
  // Throwing makes a misspelt name stop the test at once; a returned number such as 0 could pass
  // for a record type and merely match nothing.
  throw std::invalid_argument("no BIFF8 record is named " + std::string(name));
}

}  // namespace sheetout::testing
