/* A host of the library as report generators are written: it knows the functions by their
 * names and ordinals and lays the object records out at their documented byte offsets. On
 * 32-bit Windows it includes no header of the library at all; elsewhere (64-bit Windows,
 * Linux, where pointers are 8 bytes) it takes the record layouts from sheetout.h.
 *
 * usage: host LIBRARY PICTURES_FOLDER OUT_FOLDER
 *
 * Writes one workbook of every kind into OUT_FOLDER (the same calls on every system, so the
 * files can be compared byte for byte) and, on Windows, checks the failures of a save that
 * only Windows has. Prints each failed check and exits 1 if there was one. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
/* On 32-bit Windows the callee clears the arguments off the stack, so a pointer type without this
   convention would unbalance it on each call. */
#define HOST_CALL __stdcall
#else
#include <dlfcn.h>
#define HOST_CALL
#endif

#if !(defined(_WIN32) && UINTPTR_MAX == 0xFFFFFFFFu)
#include "sheetout.h"
#endif

typedef int32_t(HOST_CALL *FnJob)(int32_t);
typedef int32_t(HOST_CALL *FnOpen)(void);
typedef int32_t(HOST_CALL *FnInit)(int32_t, const char *, int32_t, int32_t, int32_t, int32_t, int32_t);
typedef int32_t(HOST_CALL *FnOption)(int32_t, int32_t, const char *);
/* The record goes in as untyped bytes, so one pointer type serves all four Add functions, with or
   without the library's header. */
typedef int32_t(HOST_CALL *FnRecord)(int32_t, const void *);
typedef int32_t(HOST_CALL *FnSave)(int32_t, const char *);
typedef int32_t(HOST_CALL *FnLastError)(int32_t, char *, int32_t);

/* Filled by load before anything else runs; the writers below call the library through these
   pointers. */
static struct {
  FnOption SetOptionString;   /* ordinal 1 */
  FnJob JobClose;             /* 2 */
  FnSave FinalizeWorkbook;    /* 3 */
  FnJob FinalizeWorksheet;    /* 4 */
  FnRecord AddImage;          /* 5 */
  FnRecord AddText;           /* 6 */
  FnRecord AddRectangle;      /* 7 */
  FnRecord AddLine;           /* 8 */
  FnJob NewPage;              /* 9 */
  FnInit InitWorksheet;       /* 10 */
  FnOpen JobOpen;             /* 11 */
  FnLastError GetLastError;   /* 12 */
} lib;

/* Failed checks are counted and the run goes on; main turns the count into the exit code. */
static int failures = 0;

/* Evaluates the condition once, which matters because most checks contain the library call itself.
   The do/while makes it one statement, so it can stand under an if without braces. */
#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "host.c:%d: check failed: %s\n", __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

/* Binds every function by name and, on Windows, checks that its ordinal names the same. */
static int load(const char *path) {
  /* The order is the contract: the name at index i must be exported at ordinal i + 1, and fns uses
     the same index. */
  static const char *const names[12] = {
      "XlsSetOptionString", "XlsJobClose",      "XlsFinalizeWorkbook", "XlsFinalizeWorksheet",
      "XlsAddImageObject",  "XlsAddTextObject", "XlsAddRectangleObject", "XlsAddLineObject",
      "XlsNewPage",         "XlsInitWorksheet", "XlsJobOpen",         "XlsGetLastError"};
  void *fns[12];
  int i;
#if defined(_WIN32)
  HMODULE h = LoadLibraryA(path);
  if (!h) {
    /* This is the Windows function; the library's own is reached as lib.GetLastError. */
    fprintf(stderr, "LoadLibrary(%s) failed: %lu\n", path, (unsigned long)GetLastError());
    return 0;
  }
  for (i = 0; i < 12; ++i) {
    FARPROC byName = GetProcAddress(h, names[i]);
    FARPROC byOrdinal = GetProcAddress(h, MAKEINTRESOURCEA(i + 1));
    /* A missing ordinal yields NULL, which differs from a found name, so one comparison covers
       both a wrong and an absent ordinal. */
    if (!byName || byName != byOrdinal) {
      fprintf(stderr, "%s is not exported at ordinal %d\n", names[i], i + 1);
      return 0;
    }
    /* Copies the pointer's bytes, since ISO C defines no conversion between function and object
       pointers. */
    memcpy(&fns[i], &byName, sizeof fns[i]);
  }
  CHECK(GetProcAddress(h, MAKEINTRESOURCEA(13)) == NULL); /* nothing past the table */
#else
  /* RTLD_NOW resolves the library's functions here, so an unresolved symbol fails the load and not
     a later call. */
  void *h = dlopen(path, RTLD_NOW);
  if (!h) {
    fprintf(stderr, "dlopen(%s) failed: %s\n", path, dlerror());
    return 0;
  }
  for (i = 0; i < 12; ++i) {
    fns[i] = dlsym(h, names[i]);
    if (!fns[i]) {
      fprintf(stderr, "%s is not exported\n", names[i]);
      return 0;
    }
  }
#endif
  /* The indexes follow the names table, for example fns[4] is XlsAddImageObject. memcpy drops all
     type checking, so a swapped index would compile and call the wrong function. */
  memcpy(&lib.SetOptionString, &fns[0], sizeof fns[0]);
  memcpy(&lib.JobClose, &fns[1], sizeof fns[1]);
  memcpy(&lib.FinalizeWorkbook, &fns[2], sizeof fns[2]);
  memcpy(&lib.FinalizeWorksheet, &fns[3], sizeof fns[3]);
  memcpy(&lib.AddImage, &fns[4], sizeof fns[4]);
  memcpy(&lib.AddText, &fns[5], sizeof fns[5]);
  memcpy(&lib.AddRectangle, &fns[6], sizeof fns[6]);
  memcpy(&lib.AddLine, &fns[7], sizeof fns[7]);
  memcpy(&lib.NewPage, &fns[8], sizeof fns[8]);
  memcpy(&lib.InitWorksheet, &fns[9], sizeof fns[9]);
  memcpy(&lib.JobOpen, &fns[10], sizeof fns[10]);
  memcpy(&lib.GetLastError, &fns[11], sizeof fns[11]);
  return 1;
}

/* ---- The records, as the host knows them. ---- */

typedef struct {
  /* One description for both targets: the writers fill this, and textRecord turns it into the
     layout the library expects. */
  int32_t x1, y1, x2, y2, column, row, vertAlign, horzAlign;
  int32_t borderStyle[4];
  uint32_t borderColor[4];
  int32_t borderWeight[4];
  int32_t rotation, fillPattern;
  uint32_t fillColor, fillBackColor;
  const char *fontName;
  int32_t fontSize, fontCharset;
  uint8_t bold, italic, underline, strikeOut;
  uint32_t fontColor;
  const char *numberFormat, *text;
  int32_t wordWrap;
} Text;

typedef struct {
  int32_t x1, y1, x2, y2, column, row, frameStyle;
  uint32_t frameColor;
  int32_t frameWeight;
  const char *path;
} Image;

/* Room for the largest record of any target. */
typedef union {
  unsigned char bytes[256];
  /* Gives the byte array 8-byte alignment, which the 64-bit records need for the pointers in them. */
  uint64_t align;
} Record;

#if defined(_WIN32) && UINTPTR_MAX == 0xFFFFFFFFu
/* memcpy writes in the machine's byte order and asks no alignment of the offset. */
static void put32(Record *r, int offset, uint32_t v) { memcpy(r->bytes + offset, &v, 4); }
/* The cast loses nothing, as this branch is compiled only where pointers have 32 bits. */
static void putPtr(Record *r, int offset, const char *p) { put32(r, offset, (uint32_t)(uintptr_t)p); }

/* TXlsTextObject, 128 bytes. */
static const void *textRecord(Record *r, const Text *t) {
  int i;
  memset(r, 0, sizeof *r);
  put32(r, 0, (uint32_t)t->x1); put32(r, 4, (uint32_t)t->y1);
  put32(r, 8, (uint32_t)t->x2); put32(r, 12, (uint32_t)t->y2);
  put32(r, 16, (uint32_t)t->column); put32(r, 20, (uint32_t)t->row);
  put32(r, 24, (uint32_t)t->vertAlign); put32(r, 28, (uint32_t)t->horzAlign);
  /* Three arrays of four values lie one after another, so for i = 2 the style goes to 40, the
     color to 56 and the weight to 72. */
  for (i = 0; i < 4; ++i) {
    put32(r, 32 + 4 * i, (uint32_t)t->borderStyle[i]);
    put32(r, 48 + 4 * i, t->borderColor[i]);
    put32(r, 64 + 4 * i, (uint32_t)t->borderWeight[i]);
  }
  put32(r, 80, (uint32_t)t->rotation); put32(r, 84, (uint32_t)t->fillPattern);
  put32(r, 88, t->fillColor); put32(r, 92, t->fillBackColor);
  putPtr(r, 96, t->fontName); put32(r, 100, (uint32_t)t->fontSize); put32(r, 104, (uint32_t)t->fontCharset);
  /* Four single bytes fill 108 to 111, so the next 32-bit field follows at 112 without padding. */
  r->bytes[108] = t->bold; r->bytes[109] = t->italic; r->bytes[110] = t->underline; r->bytes[111] = t->strikeOut;
  put32(r, 112, t->fontColor); putPtr(r, 116, t->numberFormat); putPtr(r, 120, t->text);
  put32(r, 124, (uint32_t)t->wordWrap);
  /* Points into r, so the caller's Record has to live until the library call has returned. */
  return r->bytes;
}

/* TXlsLineObject, 28 bytes. */
static const void *lineRecord(Record *r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style,
                              int32_t weight, uint32_t color) {
  memset(r, 0, sizeof *r);
  put32(r, 0, (uint32_t)x1); put32(r, 4, (uint32_t)y1); put32(r, 8, (uint32_t)x2); put32(r, 12, (uint32_t)y2);
  put32(r, 16, (uint32_t)style); put32(r, 20, (uint32_t)weight); put32(r, 24, color);
  return r->bytes;
}

/* TXlsRectangleObject, 40 bytes. */
static const void *rectRecord(Record *r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frameStyle,
                              int32_t fillPattern, uint32_t fillColor) {
  memset(r, 0, sizeof *r);
  put32(r, 0, (uint32_t)x1); put32(r, 4, (uint32_t)y1); put32(r, 8, (uint32_t)x2); put32(r, 12, (uint32_t)y2);
  /* The constants written at 20, 24 and 36 must equal those in the other rectRecord, or the files
     of the two builds would differ. */
  put32(r, 16, (uint32_t)frameStyle); put32(r, 20, 1); put32(r, 24, 0x00404040u);
  put32(r, 28, (uint32_t)fillPattern); put32(r, 32, fillColor); put32(r, 36, 0x00FFFFFFu);
  return r->bytes;
}

/* TXlsImageObject, 40 bytes. */
static const void *imageRecord(Record *r, const Image *i) {
  memset(r, 0, sizeof *r);
  put32(r, 0, (uint32_t)i->x1); put32(r, 4, (uint32_t)i->y1); put32(r, 8, (uint32_t)i->x2); put32(r, 12, (uint32_t)i->y2);
  put32(r, 16, (uint32_t)i->column); put32(r, 20, (uint32_t)i->row);
  put32(r, 24, (uint32_t)i->frameStyle); put32(r, 28, i->frameColor); put32(r, 32, (uint32_t)i->frameWeight);
  putPtr(r, 36, i->path);
  return r->bytes;
}
#else
static const void *textRecord(Record *r, const Text *t) {
  TXlsTextObject o;
  int i;
  /* Clears padding too, so no stray stack bytes are copied into the record. */
  memset(&o, 0, sizeof o);
  o.x1 = t->x1; o.y1 = t->y1; o.x2 = t->x2; o.y2 = t->y2; o.column = t->column; o.row = t->row;
  o.vertAlign = t->vertAlign; o.horzAlign = t->horzAlign;
  for (i = 0; i < 4; ++i) {
    o.borderStyle[i] = t->borderStyle[i]; o.borderColor[i] = t->borderColor[i]; o.borderWeight[i] = t->borderWeight[i];
  }
  o.rotation = t->rotation; o.fillPattern = t->fillPattern; o.fillColor = t->fillColor; o.fillBackColor = t->fillBackColor;
  o.fontName = t->fontName; o.fontSize = t->fontSize; o.fontCharset = t->fontCharset;
  o.bold = t->bold; o.italic = t->italic; o.underline = t->underline; o.strikeOut = t->strikeOut;
  o.fontColor = t->fontColor; o.numberFormat = t->numberFormat; o.text = t->text; o.wordWrap = t->wordWrap;
  /* The struct must fit the 256 bytes of Record; a larger one would write past it. */
  memcpy(r->bytes, &o, sizeof o);
  return r->bytes;
}
static const void *lineRecord(Record *r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t style,
                              int32_t weight, uint32_t color) {
  /* Filled by position, so this relies on the order of the fields in sheetout.h. The rectangle and
     image records below do the same. */
  TXlsLineObject o = {x1, y1, x2, y2, style, weight, color};
  memcpy(r->bytes, &o, sizeof o);
  return r->bytes;
}
static const void *rectRecord(Record *r, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t frameStyle,
                              int32_t fillPattern, uint32_t fillColor) {
  TXlsRectangleObject o = {x1, y1, x2, y2, frameStyle, 1, 0x00404040u, fillPattern, fillColor, 0x00FFFFFFu};
  memcpy(r->bytes, &o, sizeof o);
  return r->bytes;
}
static const void *imageRecord(Record *r, const Image *i) {
  TXlsImageObject o = {i->x1, i->y1, i->x2, i->y2, i->column, i->row, i->frameStyle, i->frameColor, i->frameWeight, i->path};
  memcpy(r->bytes, &o, sizeof o);
  return r->bytes;
}
#endif

/* A left-out field is 0 or NULL, and callers change what they need afterwards. The text pointer is
   stored as it is, so the string must stay alive until the text has been added. */
static Text textAt(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char *s) {
  Text t;
  memset(&t, 0, sizeof t);
  t.x1 = x1; t.y1 = y1; t.x2 = x2; t.y2 = y2;
  t.vertAlign = 2; t.horzAlign = 1; t.rotation = -1;
  t.fontName = "Arial"; t.fontSize = 10; t.fontCharset = 1;
  t.text = s;
  return t;
}

/* Set once by main before the first workbook is written. */
static char picturesDir[1024], outDir[1024];

/* Returns buf so that the call can stand as an argument. A path that does not fit is cut to size -
   1 characters. */
static const char *inFolder(char *buf, size_t size, const char *folder, const char *name) {
  snprintf(buf, size, "%s/%s", folder, name);
  return buf;
}

/* The record is gone when this returns, so the tests count on the library having taken what it
   needs during the call. */
static int addText(int32_t job, const Text *t) {
  Record r;
  return lib.AddText(job, textRecord(&r, t));
}

/* ---- The workbooks, the same calls on every system. ---- */

/* Layout mode: two pages of styled texts, lines, rectangles and lossless pictures. */
static void writeLayout(const char *name, const char *sheetName) {
  static const char *const pictures[] = {"quad_v4_24.bmp", "quad_rle8.bmp", "quad.ico", "quad_alpha.png",
                                         "quad_palette_trns.png", "quad_interlaced.png"};
  char file[1200], paths[6][1200];
  Record r;
  int page, i;
  const int32_t job = lib.JobOpen();
  /* Handles start at 0; negative results are error codes. */
  CHECK(job >= 0);
  CHECK(lib.InitWorksheet(job, sheetName, 9, 100, 0, 100, 0) == 0);
  for (page = 0; page < 2; ++page) {
    Text title = textAt(15000, 10000, 195000, 20000, page == 0 ? "Quarterly report" : "Page two");
    Text cell;
    /* Called for the first page as well, so two pages take two calls. */
    CHECK(lib.NewPage(job) == 0);
    title.bold = 1; title.fontSize = 16; title.horzAlign = 2; title.fontColor = 0x00800000u;
    title.fillPattern = 1; title.fillColor = 0x00E0F0FFu; title.borderStyle[3] = 2;
    CHECK(addText(job, &title) == 0);
    for (i = 0; i < 8; ++i) {
      char value[32];
      /* A decimal comma with two digits after it: i = 3 gives 1111,39 and i = 7 gives 1259,91. */
      snprintf(value, sizeof value, "%d,%02d", 1000 + 37 * i, (i * 13) % 100);
      /* Rows are 7000 high and 8000 apart, so the last one runs from 86000 to 93000. The literal
         is split because a hex escape takes in following hex digits, and the e would become part
         of \x9f. */
      cell = textAt(15000, 30000 + 8000 * i, 100000, 37000 + 8000 * i, i % 2 ? "Stra\xc3\x9f" "e \xe2\x82\xac" : "Item");
      cell.italic = (uint8_t)(i % 2); cell.fontName = i % 3 ? "Arial" : "Times New Roman";
      CHECK(addText(job, &cell) == 0);
      cell = textAt(100000, 30000 + 8000 * i, 195000, 37000 + 8000 * i, value);
      /* The last row alone is rotated by 90; the others keep the -1 that textAt sets. */
      cell.horzAlign = 3; cell.rotation = i == 7 ? 90 : -1; cell.wordWrap = 1;
      CHECK(addText(job, &cell) == 0);
      /* Lies exactly on the bottom edge of the row's two texts. */
      CHECK(lib.AddLine(job, lineRecord(&r, 15000, 37000 + 8000 * i, 195000, 37000 + 8000 * i, 1, 1, 0x00C0C0C0u)) == 0);
    }
    /* Follows the edge shared by both columns and ends 1000 below the last row, at 94000. */
    CHECK(lib.AddLine(job, lineRecord(&r, 100000, 30000, 100000, 94000, 2, 1, 0)) == 0);
    CHECK(lib.AddRectangle(job, rectRecord(&r, 15000, 100000, 195000, 130000, 5, 1, 0x00CCFFCCu)) == 0);
    for (i = 0; i < 3; ++i) {
      /* Numbers the pictures across both pages: page 1 with i = 2 gives 5, the last entry. */
      const int k = page * 3 + i;
      Image im;
      memset(&im, 0, sizeof im);
      /* Pictures are 40000 wide with gaps of 20000, so the third spans 140000 to 180000. */
      im.x1 = 20000 + 60000 * i; im.y1 = 140000; im.x2 = 60000 + 60000 * i; im.y2 = 170000;
      im.frameStyle = k % 2 ? 0 : 5; im.frameWeight = 1;
      im.path = inFolder(paths[k], sizeof paths[k], picturesDir, pictures[k]);
      CHECK(lib.AddImage(job, imageRecord(&r, &im)) == 0);
    }
  }
  CHECK(lib.FinalizeWorksheet(job) == 0);
  CHECK(lib.FinalizeWorkbook(job, inFolder(file, sizeof file, outDir, name)) == 0);
  CHECK(lib.JobClose(job) == 0);
}

/* Cell mode: a data table with the sheet's own separators and number formats, two sheets. */
static void writeCells(const char *name) {
  char file[1200];
  int sheet, row;
  const int32_t job = lib.JobOpen();
  for (sheet = 0; sheet < 2; ++sheet) {
    CHECK(lib.InitWorksheet(job, sheet ? "Daten \xc3\xbc" : "Data", 9, 90, 1, 100, 1) == 0);
    /* Set after InitWorksheet for each sheet, and the two sheets swap the separators, so a setting
       carried over from the first sheet would spoil the second. */
    CHECK(lib.SetOptionString(job, 1, sheet ? "," : ".") == 0);
    CHECK(lib.SetOptionString(job, 2, sheet ? "." : ",") == 0);
    for (row = 0; row < 30; ++row) {
      char number[32];
      /* The coordinates stay 0; column and row give the place of the text here. */
      Text t = textAt(0, 0, 0, 0, "Name");
      t.column = 0; t.row = row;
      if (row > 0) t.text = row % 3 ? "\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0" : "Z\xc3\xbcrich";
      CHECK(addText(job, &t) == 0);
      /* Uses the separators just set: row 29 reads 29,203.29 on the first sheet and 29.203,29 on
         the second. */
      snprintf(number, sizeof number, sheet ? "%d.%03d,%02d" : "%d,%03d.%02d", row, row * 7 % 1000, row % 100);
      t.column = 1; t.text = row ? number : "Amount";
      /* Odd rows carry a number format; even rows, the heading among them, pass NULL, so both
         cases occur on each sheet. */
      t.numberFormat = row % 2 ? "#,##0.00" : NULL;
      CHECK(addText(job, &t) == 0);
    }
    CHECK(lib.FinalizeWorksheet(job) == 0);
  }
  CHECK(lib.FinalizeWorkbook(job, inFolder(file, sizeof file, outDir, name)) == 0);
  CHECK(lib.JobClose(job) == 0);
}

/* JPEG pictures: decoded by libjpeg on Linux and by WIC on Windows, so their pixels may
   differ a little and this file is not compared byte for byte. */
static void writeJpeg(const char *name) {
  static const char *const pictures[] = {"quad.jpg", "quad_grey.jpg", "quad_cmyk.jpg", "quad_progressive.jpg"};
  char file[1200], path[1200];
  Record r;
  int i;
  const int32_t job = lib.JobOpen();
  CHECK(lib.InitWorksheet(job, "Pictures", 9, 100, 0, 100, 0) == 0);
  for (i = 0; i < 4; ++i) {
    Image im;
    memset(&im, 0, sizeof im);
    im.x1 = 10000 + 45000 * i; im.y1 = 10000; im.x2 = 50000 + 45000 * i; im.y2 = 50000;
    im.frameStyle = 5;
    /* One buffer serves all four pictures and is overwritten on each turn, so the library must not
       rely on the path pointer after AddImage returns. */
    im.path = inFolder(path, sizeof path, picturesDir, pictures[i]);
    CHECK(lib.AddImage(job, imageRecord(&r, &im)) == 0);
  }
  CHECK(lib.FinalizeWorksheet(job) == 0);
  CHECK(lib.FinalizeWorkbook(job, inFolder(file, sizeof file, outDir, name)) == 0);
  CHECK(lib.JobClose(job) == 0);
}

/* The documented codes for bad input; the job goes on and saves afterwards. */
static void checkBadInput(const char *name) {
  char file[1200], missing[1200];
  Record r;
  Image im;
  Text t = textAt(0, 0, 1000, 1000, "kept");
  const int32_t job = lib.JobOpen();
  CHECK(lib.NewPage(job) == -1);                      /* no worksheet yet */
  /* The earlier workbooks have closed their jobs, so job + 1 names no open job. */
  CHECK(lib.JobClose(job + 1) == -2);
  CHECK(lib.FinalizeWorkbook(-1, "x.xls") == -2);
  /* The refused call leaves no worksheet open, and the next line can start one on the same job. */
  CHECK(lib.InitWorksheet(job, "Bad", 9, 100, 0, 0, 0) == -7); /* resolution below 1 */
  CHECK(lib.InitWorksheet(job, NULL, 9, 100, 0, 100, 0) == 0);
  /* Also supplies the message that the block below reads back. */
  CHECK(lib.SetOptionString(job, 3, ",") == -6);
  {
    char why[16];
    /* The result is the length of the whole message, not of the part that fitted, so a caller can
       tell that it was cut. */
    const int32_t length = lib.GetLastError(job, why, sizeof why);
    CHECK(length > (int32_t)sizeof why - 1);   /* the whole message is longer: cut */
    CHECK(strlen(why) == sizeof why - 1);
    /* Compares 15 characters, which is "unknown option " without the number: the 3 is the 16th and
       gives way to the terminating zero. */
    CHECK(strncmp(why, "unknown option 3", sizeof why - 1) == 0);
    CHECK(lib.GetLastError(job + 1, why, sizeof why) == -2);
  }
  CHECK(lib.AddText(job, NULL) == -7);
  CHECK(lib.AddLine(job, NULL) == -7);
  /* A slanting line is refused with -4; the lines in writeLayout are all horizontal or vertical. */
  CHECK(lib.AddLine(job, lineRecord(&r, 0, 0, 1000, 1000, 1, 1, 0)) == -4);
  CHECK(addText(job, &t) == 0);
  memset(&im, 0, sizeof im);
  im.x2 = 1000; im.y2 = 1000;
  im.path = inFolder(missing, sizeof missing, picturesDir, "missing.png");
  /* A missing picture is accepted here and shows up as -5 when the worksheet is finalized. */
  CHECK(lib.AddImage(job, imageRecord(&r, &im)) == 0);
  CHECK(lib.FinalizeWorksheet(job) == -5);
  /* The -5 above still ended the worksheet, so a second call finds none open. The workbook can be
     saved all the same. */
  CHECK(lib.FinalizeWorksheet(job) == -1);
  CHECK(lib.FinalizeWorkbook(job, inFolder(file, sizeof file, outDir, name)) == 0);
  CHECK(lib.JobClose(job) == 0);
  /* A closed handle counts as unknown, just like one that was never given out. */
  CHECK(lib.JobClose(job) == -2);
}

#if defined(_WIN32)
static int fileHolds(const char *path, const char *content) {
  /* Reads at most 63 bytes, so content has to be shorter than that for a longer file to be told
     apart. */
  char buf[64] = {0};
  FILE *f = fopen(path, "rb");
  size_t n;
  if (!f) return 0;
  n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  return n == strlen(content) && memcmp(buf, content, n) == 0;
}

static int filesIn(const char *folder) {
  char pattern[1200];
  WIN32_FIND_DATAA d;
  HANDLE h;
  int n = 0;
  snprintf(pattern, sizeof pattern, "%s\\*", folder);
  h = FindFirstFileA(pattern, &d);
  if (h == INVALID_HANDLE_VALUE) return 0;
  /* FindFirstFileA already delivers an entry, so the body runs before the next one is fetched.
     Folders are counted as well as files. */
  do {
    if (strcmp(d.cFileName, ".") && strcmp(d.cFileName, "..")) ++n;
  } while (FindNextFileA(h, &d));
  FindClose(h);
  return n;
}

static void writeFile(const char *path, const char *content) {
  FILE *f = fopen(path, "wb");
  if (f) {
    fputs(content, f);
    fclose(f);
  }
}

/* Saves that Windows refuses: -3, the old file kept, no temporary file left beside it. */
static void checkWindowsWriteFaults(void) {
  char folder[1200], target[1200], longPath[2048];
  HANDLE held;
  Text t = textAt(0, 0, 1000, 1000, "x");
  const int32_t job = lib.JobOpen();
  int i;
  /* The job is prepared once and saved again and again below, so each refused save must leave it
     usable. */
  CHECK(lib.InitWorksheet(job, "S", 9, 100, 0, 100, 0) == 0);
  CHECK(addText(job, &t) == 0);
  CHECK(lib.FinalizeWorksheet(job) == 0);
  snprintf(folder, sizeof folder, "%s\\faults", outDir);
  /* The result is not checked, so an existing folder passes here. The counts and the folder
     creation below still need it empty, so OUT_FOLDER has to be fresh for each run. */
  CreateDirectoryA(folder, NULL);

  /* Open in another program without delete sharing, as a spreadsheet program holds it. */
  snprintf(target, sizeof target, "%s\\held.xls", folder);
  writeFile(target, "previous");
  /* Sharing covers reading and writing but not deletion, so the file cannot be replaced while this
     handle is open. */
  held = CreateFileA(target, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
  CHECK(held != INVALID_HANDLE_VALUE);
  CHECK(lib.FinalizeWorkbook(job, target) == -3);
  {
    char why[512];
    CHECK(lib.GetLastError(job, why, sizeof why) > 0);
    /* Compares the 13 characters of the fixed beginning; the rest of the message is left open. */
    CHECK(strncmp(why, "cannot write ", 13) == 0);
  }
  CloseHandle(held);
  CHECK(fileHolds(target, "previous"));
  /* held.xls is the one entry expected; a leftover temporary file would make it two. */
  CHECK(filesIn(folder) == 1);

  /* Read-only. */
  snprintf(target, sizeof target, "%s\\readonly.xls", folder);
  writeFile(target, "previous");
  SetFileAttributesA(target, FILE_ATTRIBUTE_READONLY);
  CHECK(lib.FinalizeWorkbook(job, target) == -3);
  CHECK(fileHolds(target, "previous"));
  /* The attribute has to go first, because DeleteFileA refuses a read-only file. With the file
     deleted, the count of 1 holds again for the next case. */
  SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(target);

  /* A missing folder. */
  snprintf(target, sizeof target, "%s\\missing\\out.xls", folder);
  CHECK(lib.FinalizeWorkbook(job, target) == -3);
  CHECK(filesIn(folder) == 1);

  /* Over MAX_PATH: written through the \\?\ form. */
  {
    char full[2048];
    wchar_t wide[2100] = L"\\\\?\\";
    /* The prefix in wide switches off path normalization, so what follows its 4 characters must be
       absolute and use backslashes. */
    GetFullPathNameA(folder, sizeof full, full, NULL);
    /* Each turn adds a backslash and 100 letters, d and then e, and creates that level before the
       next, since CreateDirectoryW makes one level at a time. */
    for (i = 0; i < 2; ++i) {
      const size_t n = strlen(full);
      full[n] = '\\';
      memset(full + n + 1, 'd' + i, 100);
      full[n + 101] = '\0';
      MultiByteToWideChar(CP_ACP, 0, full, -1, wide + 4, 2000);
      CHECK(CreateDirectoryW(wide, NULL));
    }
    strcat(full, "\\long.xls");
    /* The added parts come to 211 characters, so the faults folder's full path needs at least 50
       to pass the 260 of MAX_PATH. */
    CHECK(strlen(full) > MAX_PATH);
    CHECK(lib.FinalizeWorkbook(job, full) == 0);
    snprintf(longPath, sizeof longPath, "%s", full);
    /* The check needs the prefixed form too, as the plain path is over the limit for ordinary
       calls. */
    MultiByteToWideChar(CP_ACP, 0, longPath, -1, wide + 4, 2000);
    CHECK(GetFileAttributesW(wide) != INVALID_FILE_ATTRIBUTES);
  }
  CHECK(lib.JobClose(job) == 0);
}
#endif

int main(int argc, char **argv) {
  char file[1200];
  if (argc != 4) {
    fprintf(stderr, "usage: host LIBRARY PICTURES_FOLDER OUT_FOLDER\n");
    /* 2 marks wrong usage, apart from the 1 for a failed load or failed checks. */
    return 2;
  }
  snprintf(picturesDir, sizeof picturesDir, "%s", argv[2]);
  snprintf(outDir, sizeof outDir, "%s", argv[3]);
  /* Without the library the pointers in lib are not all set, so nothing below may run. */
  if (!load(argv[1])) return 1;

  writeLayout("layout.xls", "Report");
  /* Repeats the layout with a file name and a sheet name outside ASCII, both given in UTF-8. */
  writeLayout("Bericht \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac.xls", "\xc3\x9c" "bersicht");
  writeCells("cells.xls");
  checkBadInput("badinput.xls");
  writeJpeg("jpeg.xls");
  {
    /* Text that is not UTF-8: Windows-1252 on Linux, the ANSI code page on Windows. */
    const int32_t job = lib.JobOpen();
    /* The byte \xfc cannot occur in UTF-8, so the text has to be read by code page. The literal is
       split to keep the e out of the hex escape. */
    Text t = textAt(0, 0, 50000, 8000, "Gr\xfc\xdf" "e \x80");
    CHECK(lib.InitWorksheet(job, "Ansi \xe4", 9, 100, 0, 100, 0) == 0);
    CHECK(addText(job, &t) == 0);
    CHECK(lib.FinalizeWorksheet(job) == 0);
    CHECK(lib.FinalizeWorkbook(job, inFolder(file, sizeof file, outDir, "ansi.xls")) == 0);
    CHECK(lib.JobClose(job) == 0);
  }
#if defined(_WIN32)
  /* Printed because the ANSI text above reads differently under another code page. */
  printf("ANSI code page %u\n", GetACP());
  checkWindowsWriteFaults();
#endif
  if (failures) fprintf(stderr, "%d checks failed\n", failures);
  return failures ? 1 : 0;
}
