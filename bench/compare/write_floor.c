/* The floor: the fewest steps that put a cell list (see cells_to_tsv.py) into a 97-2003
 * workbook. No model and no layout: the records are formatted in file order as the lines
 * arrive (the sheets' records into one buffer, the shared strings into another, the
 * globals, which must come first but depend on everything, at the end), the compound
 * document is put around them, and the file is written with one call and renamed into
 * place. Texts are written as 16-bit characters, each its own entry of the shared string
 * table, and adjacent blank cells of a row as one record, as sheetout writes them.
 *
 * usage: write_floor CELLS.tsv OUT.xls [--parse-only]
 *   --parse-only  reads and splits the input but writes nothing (the input's own cost)
 * Prints "RESULT write=S" (seconds from the input read to the file in place).
 *
 * What it leaves out, being a floor: merged areas over several rows get their blank cells
 * in the top row only (the report has none), and texts longer than one record are split
 * between records without the rich-text or phonetic parts (it writes none). A one-cell blank
 * range beside border-only cells shares their record here, as the cell list cannot tell them
 * apart (the report has none either).
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

/* ---- growable byte buffers, little-endian stores ---- */

typedef struct {
  uint8_t* p;
  size_t n, cap;
} Buf;

static void die(const char* what) {
  fprintf(stderr, "write_floor: %s: %s\n", what, errno ? strerror(errno) : "bad input");
  exit(1);
}

static uint8_t* grow(Buf* b, size_t more) {
  if (b->n + more > b->cap) {
    size_t cap = b->cap ? b->cap : 4096;
    while (cap < b->n + more) cap *= 2;
    b->p = realloc(b->p, cap);
    if (!b->p) die("out of memory");
    b->cap = cap;
  }
  uint8_t* at = b->p + b->n;
  b->n += more;
  return at;
}

static void put16(uint8_t* p, unsigned v) { p[0] = (uint8_t)v; p[1] = (uint8_t)(v >> 8); }
static void put32(uint8_t* p, uint32_t v) { put16(p, v & 0xFFFF); put16(p + 2, v >> 16); }
static void putd(uint8_t* p, double v) { memcpy(p, &v, 8); }  /* little-endian machines */

/* A record of the given body size; returns its body to fill. */
static uint8_t* record(Buf* b, unsigned type, unsigned size) {
  uint8_t* r = grow(b, 4 + size);
  put16(r, type);
  put16(r + 2, size);
  return r + 4;
}

/* ---- text: UTF-8 to UTF-16LE ---- */

/* Writes the 16-bit characters of s[0..len) to out (room for len units); returns units. */
static size_t utf16(const char* s, size_t len, uint8_t* out) {
  size_t units = 0;
  for (size_t i = 0; i < len;) {
    uint32_t c = (uint8_t)s[i];
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    if (extra) c &= 0x3F >> extra;
    for (int k = 1; k <= extra && i + k < len; ++k) c = (c << 6) | ((uint8_t)s[i + k] & 0x3F);
    i += 1 + extra;
    if (c >= 0x10000) {
      c -= 0x10000;
      put16(out + 2 * units++, 0xD800 + (c >> 10));
      c = 0xDC00 + (c & 0x3FF);
    }
    put16(out + 2 * units++, c);
  }
  return units;
}

/* Undoes the cell list's escapes in place; returns the new length. */
static size_t unescape(char* s, size_t len) {
  size_t o = 0;
  for (size_t i = 0; i < len; ++i) {
    char c = s[i];
    if (c == '\\' && i + 1 < len) {
      c = s[++i];
      if (c == 't') c = '\t';
      else if (c == 'n') c = '\n';
    }
    s[o++] = c;
  }
  return o;
}

/* A short unicode string as FONT and BOUNDSHEET hold it: 8-bit count, flags, 16-bit chars. */
static void put_short_string(Buf* b, unsigned type, const uint8_t* head, unsigned headSize,
                             const char* s, size_t len) {
  uint8_t tmp[2 * 256];
  size_t units = utf16(s, len > 255 ? 255 : len, tmp);
  uint8_t* r = record(b, type, headSize + 2 + (unsigned)(2 * units));
  memcpy(r, head, headSize);
  r[headSize] = (uint8_t)units;
  r[headSize + 1] = 1;
  memcpy(r + headSize + 2, tmp, 2 * units);
}

/* ---- the shared string table: SST and CONTINUE records, one entry per text ---- */

enum { kMaxBody = 8224 };

typedef struct {
  Buf out;
  size_t recordAt;  /* the open record's header in out */
  uint32_t count;
} Sst;

static void sst_init(Sst* t) {
  memset(t, 0, sizeof *t);
  record(&t->out, 0x00FC, 8);  /* counts filled in at the end */
}

static size_t open_room(const Sst* t) { return kMaxBody - (t->out.n - t->recordAt - 4); }

static void close_record(Sst* t) { put16(t->out.p + t->recordAt + 2, (unsigned)(t->out.n - t->recordAt - 4)); }

static void new_continue(Sst* t) {
  close_record(t);
  t->recordAt = t->out.n;
  record(&t->out, 0x003C, 0);
}

/* The text as the table's next entry; returns its index. Texts are not looked up: every
 * text has its own entry, as sheetout writes them. */
static uint32_t sst_add(Sst* t, const char* s, size_t len) {
  if (len > 65535) die("text too long");
  if (open_room(t) >= 3 + 2 * len) {  /* fits whole (a text has at most len units) */
    uint8_t* head = grow(&t->out, 3 + 2 * len);
    const size_t units = utf16(s, len, head + 3);
    t->out.n -= 2 * (len - units);
    put16(head, (unsigned)units);
    head[2] = 1;
    return t->count++;
  }
  uint8_t* chars = malloc(2 * len + 2);
  size_t units = utf16(s, len, chars);
  if (open_room(t) < 3 + 2) new_continue(t);  /* a string's head is never split */
  uint8_t* head = grow(&t->out, 3);
  put16(head, (unsigned)units);
  head[2] = 1;
  for (size_t done = 0; done < units;) {
    size_t room = open_room(t) / 2;
    if (room == 0) {
      new_continue(t);
      *grow(&t->out, 1) = 1;  /* the continued characters' flags */
      continue;
    }
    size_t n = units - done < room ? units - done : room;
    memcpy(grow(&t->out, 2 * n), chars + 2 * done, 2 * n);
    done += n;
  }
  free(chars);
  return t->count++;
}

static void sst_finish(Sst* t) {
  close_record(t);
  put32(t->out.p + 4, t->count);
  put32(t->out.p + 8, t->count);
}

/* ---- styles: fonts, formats, XFs, palette ---- */

enum { kMaxStyles = 4000, kMaxFonts = 500, kMaxFormats = 200 };

typedef struct {
  char name[64];
  unsigned height, color, charset, bold, italic, underline, strike;
} Font;

typedef struct {
  Buf fonts, formats, xfs;
  Font font[kMaxFonts];
  int nFonts;
  char* format[kMaxFormats];
  int nFormats;
  uint32_t color[56];
  int nColors;
  int xfOfStyle[kMaxStyles];  /* style id -> XF index */
  int nXfs;
} Styles;

static unsigned palette_index(Styles* s, uint32_t rgb) {
  for (int i = 0; i < s->nColors; ++i)
    if (s->color[i] == rgb) return 8 + (unsigned)i;
  if (s->nColors == 56) die("more than 56 distinct colours");
  s->color[s->nColors] = rgb;
  return 8 + (unsigned)s->nColors++;
}

static void font_record(Buf* b, const Font* f) {
  uint8_t head[14] = {0};
  put16(head, f->height);
  put16(head + 2, (f->italic ? 2 : 0) | (f->strike ? 8 : 0));
  put16(head + 4, f->color);
  put16(head + 6, f->bold ? 700 : 400);
  head[10] = f->underline ? 1 : 0;
  head[12] = (uint8_t)f->charset;
  put_short_string(b, 0x0031, head, 14, f->name, strlen(f->name));
}

/* The font index of f, a new FONT record when it is new (index 4 does not exist). */
static unsigned font_index(Styles* s, const Font* f) {
  for (int i = 0; i < s->nFonts; ++i)
    if (memcmp(&s->font[i], f, sizeof *f) == 0) return i < 4 ? (unsigned)i : (unsigned)i + 1;
  if (s->nFonts == kMaxFonts) die("too many fonts");
  s->font[s->nFonts] = *f;
  font_record(&s->fonts, f);
  const int i = s->nFonts++;
  return i < 4 ? (unsigned)i : (unsigned)i + 1;
}

static unsigned format_index(Styles* s, const char* code) {
  static const char* const builtIn[] = {"General", "0", "0.00", "#,##0", "#,##0.00"};
  if (!*code) return 0;
  for (unsigned i = 0; i < 5; ++i)
    if (strcmp(code, builtIn[i]) == 0) return i;
  for (int i = 0; i < s->nFormats; ++i)
    if (strcmp(s->format[i], code) == 0) return 164 + (unsigned)i;
  if (s->nFormats == kMaxFormats) die("too many number formats");
  s->format[s->nFormats] = strdup(code);
  const unsigned ifmt = 164 + (unsigned)s->nFormats++;
  size_t len = strlen(code);
  uint8_t* chars = malloc(2 * len + 2);
  size_t units = utf16(code, len, chars);
  uint8_t* r = record(&s->formats, 0x041E, (unsigned)(5 + 2 * units));
  put16(r, ifmt);
  put16(r + 2, (unsigned)units);
  r[4] = 1;
  memcpy(r + 5, chars, 2 * units);
  free(chars);
  return ifmt;
}

static void xf_record(Buf* b, unsigned font, unsigned format, unsigned flags, unsigned align,
                      unsigned rotation, unsigned used, uint32_t border1, uint32_t border2,
                      unsigned fill) {
  uint8_t* r = record(b, 0x00E0, 20);
  put16(r, font);
  put16(r + 2, format);
  put16(r + 4, flags);
  r[6] = (uint8_t)align;
  r[7] = (uint8_t)rotation;
  r[8] = 0;
  r[9] = (uint8_t)used;
  put32(r + 10, border1);
  put32(r + 14, border2);
  put16(r + 18, fill);
}

static void styles_init(Styles* s) {
  memset(s, 0, sizeof *s);
  Font arial = {"Arial", 200, 0x7FFF, 0, 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {  /* the four fonts every workbook starts with */
    s->font[i] = arial;
    font_record(&s->fonts, &s->font[i]);
  }
  s->nFonts = 4;
  for (int i = 0; i < 15; ++i)  /* the style XFs, then the default cell XF */
    xf_record(&s->xfs, 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0x20C0);
  xf_record(&s->xfs, 0, 0, 0x0001, 0x20, 0, 0, 0, 0, 0x20C0);
  s->nXfs = 16;
}

/* An X line: id font size color charset bold italic underline strike horz vert wrap
 * rotation format pattern fill back, then style and colour of the six edges. */
static void add_style(Styles* s, char** f, int nf) {
  if (nf < 30) die("short style line");
  f[2][unescape(f[2], strlen(f[2]))] = '\0';
  f[14][unescape(f[14], strlen(f[14]))] = '\0';
  const int id = atoi(f[1]);
  if (id < 0 || id >= kMaxStyles) die("style id out of range");
  Font font = {{0}, 0, 0, 0, 0, 0, 0, 0};
  snprintf(font.name, sizeof font.name, "%s", f[2]);
  font.height = (unsigned)atoi(f[3]) * 20;
  font.color = palette_index(s, (uint32_t)strtoul(f[4], 0, 10));
  font.charset = (unsigned)atoi(f[5]);
  font.bold = f[6][0] == '1';
  font.italic = f[7][0] == '1';
  font.underline = f[8][0] == '1';
  font.strike = f[9][0] == '1';
  const unsigned ifnt = font_index(s, &font);
  const unsigned ifmt = format_index(s, f[14]);
  const unsigned align = (unsigned)atoi(f[10]) | (f[12][0] == '1' ? 8u : 0u) |
                         ((unsigned)atoi(f[11]) << 4);
  unsigned line[6], icv[6];
  for (int k = 0; k < 6; ++k) {
    line[k] = (unsigned)atoi(f[18 + 2 * k]);
    icv[k] = line[k] ? palette_index(s, (uint32_t)strtoul(f[19 + 2 * k], 0, 10)) : 0;
  }
  /* edges: 0 left, 1 top, 2 right, 3 bottom, 4 diagonal down, 5 diagonal up */
  const unsigned diagLine = line[4] ? line[4] : line[5], diagIcv = line[4] ? icv[4] : icv[5];
  const uint32_t border1 = line[0] | line[2] << 4 | line[1] << 8 | line[3] << 12 |
                           (uint32_t)icv[0] << 16 | (uint32_t)icv[2] << 23 |
                           (uint32_t)(line[4] ? 1 : 0) << 30 | (uint32_t)(line[5] ? 1 : 0) << 31;
  const unsigned pattern = (unsigned)atoi(f[15]);
  const unsigned fore = pattern ? palette_index(s, (uint32_t)strtoul(f[16], 0, 10)) : 64;
  const unsigned back = pattern ? palette_index(s, (uint32_t)strtoul(f[17], 0, 10)) : 65;
  const uint32_t border2 = icv[1] | icv[3] << 7 | diagIcv << 14 | diagLine << 21 |
                           (uint32_t)pattern << 26;
  xf_record(&s->xfs, ifnt, ifmt, 0x0001, align, (unsigned)atoi(f[13]), 0xF8, border1, border2,
            fore | back << 7);
  s->xfOfStyle[id] = s->nXfs++;
}

static int xf_of(const Styles* s, const char* id) {
  const int i = atoi(id);
  return i >= 0 && i < kMaxStyles ? s->xfOfStyle[i] : 15;
}

/* ---- a worksheet's records ---- */


enum { kRows = 65536, kBlock = 32 };

typedef struct {
  char* name;
  size_t bof;         /* offset of its BOF in the sheets' buffer */
  size_t dimensions;  /* of its DIMENSIONS body */
  int started;        /* head written, cells may follow */
  uint16_t* heights;  /* per row, twips; 0: default height, no ROW record */
  int nextBlock;      /* the first row block whose ROW records are not written yet */
  uint32_t firstRow, lastRow;
  unsigned firstCol, lastCol;
  uint16_t widths[256];
  uint8_t hasWidth[256];
  uint16_t breaks[1026];
  int nBreaks;
  uint16_t (*merges)[4];
  size_t nMerges, capMerges;
  /* blank cells of one row waiting to be written as one record */
  uint32_t blankRow;
  unsigned blankFirst, nBlanks;
  uint16_t blankXf[256];
} Sheet;

static void row_records(Buf* b, Sheet* sh, int block) {
  for (int r = block * kBlock; r < (block + 1) * kBlock; ++r) {
    if (!sh->heights[r]) continue;
    /* the block's cells are still to come: its columns are left 0, as readers allow */
    uint8_t* p = record(b, 0x0208, 16);
    put16(p, (unsigned)r);
    put32(p + 2, 0);
    put16(p + 6, sh->heights[r]);
    put32(p + 8, 0);
    put16(p + 12, 0x0140);  /* height set by hand */
    put16(p + 14, 15);
  }
}

static void sheet_head(Buf* b, Sheet* sh) {
  sh->bof = b->n;
  uint8_t* p = record(b, 0x0809, 16);
  put16(p, 0x0600);
  put16(p + 2, 0x0010);
  put16(p + 4, 0x0DBB);
  put16(p + 6, 0x07CC);
  put32(p + 8, 0);
  put32(p + 12, 6);
  if (sh->nBreaks) {
    p = record(b, 0x001B, (unsigned)(2 + 6 * sh->nBreaks));
    put16(p, (unsigned)sh->nBreaks);
    for (int i = 0; i < sh->nBreaks; ++i) {
      put16(p + 2 + 6 * i, sh->breaks[i]);
      put16(p + 4 + 6 * i, 0);
      put16(p + 6 + 6 * i, 255);
    }
  }
  static const unsigned margins[4] = {0x0026, 0x0027, 0x0028, 0x0029};
  for (int i = 0; i < 4; ++i) putd(record(b, margins[i], 8), 0.0);
  p = record(b, 0x00A1, 34);  /* A4, 100 %, portrait, no header or footer margin */
  memset(p, 0, 34);
  put16(p, 9);
  put16(p + 2, 100);
  put16(p + 4, 1);
  put16(p + 6, 1);
  put16(p + 8, 1);
  put16(p + 10, 0x0002);
  put16(p + 32, 1);
  for (unsigned c = 0; c < 256; ++c) {
    if (!sh->hasWidth[c]) continue;
    p = record(b, 0x007D, 12);
    put16(p, c);
    put16(p + 2, c);
    put16(p + 4, sh->widths[c]);
    put16(p + 6, 15);
    put32(p + 8, 0);
  }
  sh->dimensions = b->n + 4;
  memset(record(b, 0x0200, 14), 0, 14);
  sh->started = 1;
  sh->firstRow = UINT32_MAX;
  sh->firstCol = 256;
}

/* Before a cell of row r: the ROW records of every block up to r's. */
static void reach_row(Buf* b, Sheet* sh, uint32_t r) {
  if (!sh->started) sheet_head(b, sh);
  while (sh->nextBlock <= (int)(r / kBlock)) row_records(b, sh, sh->nextBlock++);
}

static void note_cell(Sheet* sh, uint32_t r, unsigned c) {
  if (r < sh->firstRow) sh->firstRow = r;
  if (r + 1 > sh->lastRow) sh->lastRow = r + 1;
  if (c < sh->firstCol) sh->firstCol = c;
  if (c + 1 > sh->lastCol) sh->lastCol = c + 1;
}

/* The waiting blank cells as sheetout writes a row's adjacent blank cells: a BLANK for one,
 * else a MULBLANK with a format per cell. */
static void flush_blanks(Buf* b, Sheet* sh) {
  const unsigned n = sh->nBlanks;
  if (!n) return;
  uint8_t* p;
  if (n == 1) {
    p = record(b, 0x0201, 6);
    put16(p + 4, sh->blankXf[0]);
  } else {
    p = record(b, 0x00BE, 4 + 2 * n + 2);
    for (unsigned i = 0; i < n; ++i) put16(p + 4 + 2 * i, sh->blankXf[i]);
    put16(p + 4 + 2 * n, sh->blankFirst + n - 1);
  }
  put16(p, sh->blankRow);
  put16(p + 2, sh->blankFirst);
  sh->nBlanks = 0;
}

/* A blank cell that one record may carry with the blank cells right before it in its row. */
static void blank(Buf* b, Sheet* sh, uint32_t r, unsigned c, int xf) {
  if (sh->nBlanks && (sh->blankRow != r || sh->blankFirst + sh->nBlanks != c))
    flush_blanks(b, sh);
  note_cell(sh, r, c);
  if (!sh->nBlanks) {
    sh->blankRow = r;
    sh->blankFirst = c;
  }
  sh->blankXf[sh->nBlanks++] = (uint16_t)xf;
}

static void cell(Buf* b, Sst* sst, Sheet* sh, char kind, uint32_t r, unsigned c, int xf,
                 char* value, size_t len) {
  flush_blanks(b, sh);
  note_cell(sh, r, c);
  uint8_t* p;
  if (kind == 's') {
    len = unescape(value, len);
    p = record(b, 0x00FD, 10);
    put32(p + 6, sst_add(sst, value, len));
  } else if (kind == 'n') {
    p = record(b, 0x0203, 14);
    putd(p + 6, strtod(value, 0));
  } else {
    p = record(b, 0x0201, 6);
  }
  put16(p, r);
  put16(p + 2, c);
  put16(p + 4, (unsigned)xf);
}

static void sheet_finish(Buf* b, Sheet* sh) {
  if (!sh->started) sheet_head(b, sh);
  flush_blanks(b, sh);
  while (sh->nextBlock < kRows / kBlock) row_records(b, sh, sh->nextBlock++);
  uint8_t* d = b->p + sh->dimensions;
  if (sh->firstRow != UINT32_MAX) {
    put32(d, sh->firstRow);
    put32(d + 4, sh->lastRow);
    put16(d + 8, sh->firstCol);
    put16(d + 10, sh->lastCol);
  }
  uint8_t* p = record(b, 0x023E, 18);
  memset(p, 0, 18);
  put16(p, 0x06B6);
  put16(p + 10, 100);
  for (size_t at = 0; at < sh->nMerges; at += 1026) {
    const size_t n = sh->nMerges - at < 1026 ? sh->nMerges - at : 1026;
    p = record(b, 0x00E5, (unsigned)(2 + 8 * n));
    put16(p, (unsigned)n);
    for (size_t i = 0; i < n; ++i)
      for (int k = 0; k < 4; ++k) put16(p + 2 + 8 * i + 2 * k, sh->merges[at + i][k]);
  }
  record(b, 0x000A, 0);
}

/* ---- the compound document around the stream ---- */

enum { kSector = 512 };
#define FREESECT 0xFFFFFFFFu
#define ENDOFCHAIN 0xFFFFFFFEu
#define FATSECT 0xFFFFFFFDu
#define DIFSECT 0xFFFFFFFCu

static void dir_entry(uint8_t* e, const char* name, unsigned type, uint32_t child,
                      uint32_t start, uint32_t size) {
  memset(e, 0, 128);
  size_t n = strlen(name);
  for (size_t i = 0; i < n; ++i) put16(e + 2 * i, (uint8_t)name[i]);
  put16(e + 64, n ? (unsigned)(2 * n + 2) : 0);
  e[66] = (uint8_t)type;
  e[67] = 1;
  put32(e + 68, FREESECT);
  put32(e + 72, FREESECT);
  put32(e + 76, child);
  put32(e + 116, start);
  put32(e + 120, size);
}

/* Header and tail (padding, directory, FAT, DIFAT) for a stream of n bytes at sector 0. */
static void compound(size_t n, uint8_t header[kSector], Buf* tail) {
  const uint32_t streamSectors = (uint32_t)((n + kSector - 1) / kSector);
  uint32_t fat = 1, difat = 0;
  for (;;) {
    difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
    if ((uint64_t)fat * 128 >= (uint64_t)streamSectors + 1 + fat + difat) break;
    ++fat;
  }
  const uint32_t dirSector = streamSectors, firstFat = dirSector + 1, firstDifat = firstFat + fat;
  memset(grow(tail, streamSectors * (size_t)kSector - n), 0, streamSectors * (size_t)kSector - n);
  uint8_t* dir = grow(tail, kSector);
  dir_entry(dir, "Root Entry", 5, 1, ENDOFCHAIN, 0);
  dir_entry(dir + 128, "Workbook", 2, FREESECT, 0, (uint32_t)(n < 4096 ? 4096 : n));
  dir_entry(dir + 256, "", 0, FREESECT, 0, 0);
  dir_entry(dir + 384, "", 0, FREESECT, 0, 0);
  uint8_t* f = grow(tail, (size_t)fat * kSector);
  for (uint32_t i = 0; i < fat * 128; ++i) {
    uint32_t v = FREESECT;
    if (i + 1 < streamSectors) v = i + 1;
    else if (i + 1 == streamSectors || i == dirSector) v = ENDOFCHAIN;
    else if (i >= firstFat && i < firstDifat) v = FATSECT;
    else if (i >= firstDifat && i < firstDifat + difat) v = DIFSECT;
    put32(f + 4 * i, v);
  }
  uint8_t* d = grow(tail, (size_t)difat * kSector);
  for (uint32_t s = 0; s < difat; ++s) {
    for (uint32_t k = 0; k < 127; ++k) {
      const uint32_t which = 109 + s * 127 + k;
      put32(d + s * kSector + 4 * k, which < fat ? firstFat + which : FREESECT);
    }
    put32(d + s * kSector + 508, s + 1 < difat ? firstDifat + s + 1 : ENDOFCHAIN);
  }
  memset(header, 0, kSector);
  static const uint8_t magic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  memcpy(header, magic, 8);
  put16(header + 24, 0x003E);
  put16(header + 26, 0x0003);
  put16(header + 28, 0xFFFE);
  put16(header + 30, 9);
  put16(header + 32, 6);
  put32(header + 44, fat);
  put32(header + 48, dirSector);
  put32(header + 56, 4096);
  put32(header + 60, ENDOFCHAIN);
  put32(header + 68, difat ? firstDifat : ENDOFCHAIN);
  put32(header + 72, difat);
  for (uint32_t k = 0; k < 109; ++k) put32(header + 76 + 4 * k, k < fat ? firstFat + k : FREESECT);
}

/* ---- the globals, made last ---- */

static void globals(Buf* g, Styles* st, Sheet* sheets, int nSheets, size_t* boundsheetAt) {
  uint8_t* p = record(g, 0x0809, 16);
  put16(p, 0x0600);
  put16(p + 2, 0x0005);
  put16(p + 4, 0x0DBB);
  put16(p + 6, 0x07CC);
  put32(p + 8, 0);
  put32(p + 12, 6);
  put16(record(g, 0x0042, 2), 1200);  /* CODEPAGE: UTF-16 */
  p = record(g, 0x003D, 18);          /* WINDOW1 */
  memset(p, 0, 18);
  put16(p + 4, 0x3000);
  put16(p + 6, 0x2000);
  put16(p + 8, 0x0038);
  put16(p + 14, 1);
  put16(p + 16, 600);
  put16(record(g, 0x0022, 2), 0);  /* DATEMODE */
  memcpy(grow(g, st->fonts.n), st->fonts.p, st->fonts.n);
  memcpy(grow(g, st->formats.n), st->formats.p, st->formats.n);
  memcpy(grow(g, st->xfs.n), st->xfs.p, st->xfs.n);
  p = record(g, 0x0293, 4);  /* STYLE: Normal */
  put16(p, 0x8000);
  p[2] = 0;
  p[3] = 0xFF;
  p = record(g, 0x0092, 2 + 56 * 4);
  put16(p, 56);
  for (int i = 0; i < 56; ++i) {
    const uint32_t c = i < st->nColors ? st->color[i] : 0;
    p[2 + 4 * i] = (uint8_t)c;
    p[3 + 4 * i] = (uint8_t)(c >> 8);
    p[4 + 4 * i] = (uint8_t)(c >> 16);
    p[5 + 4 * i] = 0;
  }
  for (int i = 0; i < nSheets; ++i) {
    uint8_t head[6] = {0};
    boundsheetAt[i] = g->n + 4;
    put_short_string(g, 0x0085, head, 6, sheets[i].name, strlen(sheets[i].name));
  }
}

/* ---- the run ---- */

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static char* read_all(const char* path, size_t* size) {
  int fd = open(path, O_RDONLY);
  if (fd < 0) die(path);
  struct stat s;
  if (fstat(fd, &s) != 0) die(path);
  char* text = malloc((size_t)s.st_size + 1);
  if (!text) die("out of memory");
  size_t got = 0;
  while (got < (size_t)s.st_size) {
    ssize_t r = read(fd, text + got, (size_t)s.st_size - got);
    if (r <= 0) die(path);
    got += (size_t)r;
  }
  close(fd);
  text[got] = '\0';
  *size = got;
  return text;
}

enum { kMaxFields = 40, kMaxSheets = 4096 };

int main(int argc, char** argv) {
  const char *in = 0, *out = 0;
  int parseOnly = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--parse-only") == 0) parseOnly = 1;
    else if (!in) in = argv[i];
    else if (!out) out = argv[i];
  }
  if (!in || !out) {
    fprintf(stderr, "usage: write_floor CELLS.tsv OUT.xls [--parse-only]\n");
    return 2;
  }
  size_t size;
  char* text = read_all(in, &size);
  const double start = now();

  Buf sheets = {0};
  grow(&sheets, size);  /* about the size of the records to come */
  sheets.n = 0;
  static Styles st;
  styles_init(&st);
  static Sst sst;
  sst_init(&sst);
  static Sheet sheet[kMaxSheets];
  int nSheets = 0;
  Sheet* sh = 0;
  size_t lines = 0;

  char* f[kMaxFields];
  for (char* line = text; line < text + size;) {
    char* end = memchr(line, '\n', (size_t)(text + size - line));
    if (!end) end = text + size;
    int nf = 0;
    for (char* p = line;;) {  /* split in place at the tabs */
      f[nf++] = p;
      char* tab = memchr(p, '\t', (size_t)(end - p));
      if (!tab || nf == kMaxFields) break;
      *tab = '\0';
      p = tab + 1;
    }
    *end = '\0';
    char* const next = end + 1;
    ++lines;
    if (parseOnly) {
      line = next;
      continue;
    }
    const char tag = f[0][0];
    if (tag == 'V' && nf >= 5) {
      const uint32_t r = (uint32_t)atoi(f[2]);
      const unsigned c = (unsigned)atoi(f[3]);
      if (!sh || r >= kRows || c >= 256) die("cell outside a sheet");
      if (sh->nBlanks && sh->blankRow != r) flush_blanks(&sheets, sh);  /* before ROW records */
      reach_row(&sheets, sh, r);
      char* value = nf > 5 ? f[5] : f[4] + strlen(f[4]);
      if (f[1][0] == 'e') blank(&sheets, sh, r, c, xf_of(&st, f[4]));
      else cell(&sheets, &sst, sh, f[1][0], r, c, xf_of(&st, f[4]), value, strlen(value));
    } else if (tag == 'M' && nf >= 7) {
      const uint32_t top = (uint32_t)atoi(f[2]), bottom = (uint32_t)atoi(f[4]);
      const unsigned left = (unsigned)atoi(f[3]), right = (unsigned)atoi(f[5]);
      if (!sh || bottom >= kRows || right >= 256 || top > bottom || left > right)
        die("merged area outside a sheet");
      flush_blanks(&sheets, sh);
      reach_row(&sheets, sh, top);
      const int xf = xf_of(&st, f[6]);
      char* value = nf > 7 ? f[7] : f[6] + strlen(f[6]);
      /* the area's top row: its value, then its blank cells in a record of their own, as
       * sheetout writes them */
      unsigned c = left;
      if (f[1][0] != 'e') cell(&sheets, &sst, sh, f[1][0], top, c++, xf, value, strlen(value));
      for (; c <= right; ++c) blank(&sheets, sh, top, c, xf);
      flush_blanks(&sheets, sh);
      if (sh->nMerges == sh->capMerges) {
        sh->capMerges = sh->capMerges ? 2 * sh->capMerges : 1024;
        sh->merges = realloc(sh->merges, sh->capMerges * sizeof *sh->merges);
        if (!sh->merges) die("out of memory");
      }
      uint16_t* m = sh->merges[sh->nMerges++];
      m[0] = (uint16_t)top;
      m[1] = (uint16_t)bottom;
      m[2] = (uint16_t)left;
      m[3] = (uint16_t)right;
    } else if (tag == 'R' && nf >= 3 && sh) {
      const uint32_t r = (uint32_t)atoi(f[1]);
      if (r < kRows) sh->heights[r] = (uint16_t)atoi(f[2]);
    } else if (tag == 'C' && nf >= 3 && sh) {
      const unsigned c = (unsigned)atoi(f[1]);
      if (c < 256) {
        sh->widths[c] = (uint16_t)atoi(f[2]);
        sh->hasWidth[c] = 1;
      }
    } else if (tag == 'B' && nf >= 2 && sh) {
      if (sh->nBreaks < 1026) sh->breaks[sh->nBreaks++] = (uint16_t)atoi(f[1]);
    } else if (tag == 'S' && nf >= 2) {
      if (sh) sheet_finish(&sheets, sh);
      if (nSheets == kMaxSheets) die("too many sheets");
      sh = &sheet[nSheets++];
      sh->name = f[1];
      sh->name[unescape(f[1], strlen(f[1]))] = '\0';
      sh->heights = calloc(kRows, sizeof *sh->heights);
      if (!sh->heights) die("out of memory");
    } else if (tag == 'X') {
      add_style(&st, f, nf);
    }
    line = next;
  }
  if (parseOnly) {
    printf("RESULT lines=%zu\n", lines);
    return 0;
  }
  if (!sh) die("no sheet");
  sheet_finish(&sheets, sh);
  sst_finish(&sst);

  /* globals, SST and EOF, then the sheets: BOUNDSHEET holds each sheet's stream offset */
  Buf g = {0};
  size_t boundsheetAt[kMaxSheets];
  globals(&g, &st, sheet, nSheets, boundsheetAt);
  Buf eof = {0};
  record(&eof, 0x000A, 0);
  const size_t sheetsAt = g.n + sst.out.n + eof.n;
  for (int i = 0; i < nSheets; ++i) put32(g.p + boundsheetAt[i], (uint32_t)(sheetsAt + sheet[i].bof));
  const size_t n = sheetsAt + sheets.n;
  uint8_t header[kSector];
  Buf tail = {0};
  compound(n < 4096 ? 4096 : n, header, &tail);
  if (n < 4096) {  /* a short stream is padded up to where the small-stream rule stops */
    Buf pad = {0};
    memset(grow(&pad, 4096 - n), 0, 4096 - n);
    memcpy(grow(&sheets, pad.n), pad.p, pad.n);
  }

  char temp[4096];
  snprintf(temp, sizeof temp, "%s.floor-tmp", out);
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) die(temp);
  struct iovec parts[6] = {{header, kSector}, {g.p, g.n},         {sst.out.p, sst.out.n},
                           {eof.p, eof.n},     {sheets.p, sheets.n}, {tail.p, tail.n}};
  size_t total = 0;
  for (int i = 0; i < 6; ++i) total += parts[i].iov_len;
  ssize_t wrote = writev(fd, parts, 6);
  if (wrote < 0 || (size_t)wrote != total) die("write");
  if (close(fd) != 0) die("close");
  if (rename(temp, out) != 0) die("rename");
  printf("RESULT write=%.6f\n", now() - start);
  return 0;
}
