/*
 * sheetout - laid-out report pages to Excel 97-2003 workbooks.
 *
 * A host opens a job (one workbook), adds worksheets one after the other, hands over
 * the drawing objects of every page, finalizes each worksheet and finally writes the
 * workbook:
 *
 *   XlsJobOpen -> { XlsInitWorksheet, [XlsSetOptionString], { XlsNewPage,
 *   XlsAdd*Object }, XlsFinalizeWorksheet } -> XlsFinalizeWorkbook -> XlsJobClose
 *
 * and asks XlsGetLastError why a call failed.
 *
 * Coordinates are micrometres relative to the top-left corner of the current page,
 * x to the right, y downwards. Colours are 0x00BBGGRR, or a system colour number in the
 * low 24 bits with bit 31 set. Strings are zero-terminated UTF-8. On Linux a byte that
 * does not start a valid UTF-8 sequence is read as Windows-1252; on Windows a string that
 * is not valid UTF-8 is read in the process's ANSI code page. A null string pointer reads
 * as an empty string. The library copies every record and string before a call returns.
 * Fields described as "low byte" are read from their least significant byte only.
 */
#ifndef SHEETOUT_H
#define SHEETOUT_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define SHEETOUT_CALL __stdcall
#else
#define SHEETOUT_CALL
#endif

/* sheetout.dll exports its functions by a .def file (fixed ordinals, undecorated names);
   SHEETOUT_STATIC: the program links the library's objects statically. */
#if defined(SHEETOUT_BUILDING)
#if defined(_WIN32)
#define SHEETOUT_API
#else
#define SHEETOUT_API __attribute__((visibility("default")))
#endif
#elif defined(_WIN32) && !defined(SHEETOUT_STATIC)
#define SHEETOUT_API __declspec(dllimport)
#else
#define SHEETOUT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. Every function returns one of these as an int32_t, and only the codes its
   comment lists; XlsJobOpen returns the new job index and XlsGetLastError a length
   instead. A host may switch on (TXlsResult)result. */
typedef enum TXlsResult {
  XLS_OK = 0,                /* done */
  XLS_NO_EXPORTER = -1,      /* no worksheet is being filled under the job index */
  XLS_NO_WORKBOOK = -2,      /* no open job under the index */
  XLS_WRITE_FAILED = -3,     /* the workbook was not saved: the file could not be written,
                                or it would hold content the file format cannot */
  XLS_SLOPING_LINE = -4,     /* a line that is neither horizontal nor vertical */
  XLS_PICTURE_FAILED = -5,   /* laid out, but a picture file could not be loaded */
  XLS_UNKNOWN_OPTION = -6,   /* option number other than 1 or 2 */
  XLS_INVALID_ARGUMENT = -7  /* a null record or buffer, a resolution below 1, a cell-mode
                                position outside the file format, memory exhausted */
} TXlsResult;
/* The names stay visible to #ifdef, as when they were macros. */
#define XLS_OK XLS_OK
#define XLS_NO_EXPORTER XLS_NO_EXPORTER
#define XLS_NO_WORKBOOK XLS_NO_WORKBOOK
#define XLS_WRITE_FAILED XLS_WRITE_FAILED
#define XLS_SLOPING_LINE XLS_SLOPING_LINE
#define XLS_PICTURE_FAILED XLS_PICTURE_FAILED
#define XLS_UNKNOWN_OPTION XLS_UNKNOWN_OPTION
#define XLS_INVALID_ARGUMENT XLS_INVALID_ARGUMENT

#if defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define SHEETOUT_INLINE inline
#elif defined(_MSC_VER)
#define SHEETOUT_INLINE __inline
#else
#define SHEETOUT_INLINE
#endif

/* What a result code means, in English. XlsGetLastError tells why a call failed. */
static SHEETOUT_INLINE const char *XlsResultText(int32_t code) {
  switch (code) {
    case XLS_OK: return "done";
    case XLS_NO_EXPORTER: return "no worksheet is being filled under the job index";
    case XLS_NO_WORKBOOK: return "no open job under the index";
    case XLS_WRITE_FAILED: return "the workbook was not saved";
    case XLS_SLOPING_LINE: return "the line is neither horizontal nor vertical";
    case XLS_PICTURE_FAILED: return "laid out, but a picture could not be loaded";
    case XLS_UNKNOWN_OPTION: return "unknown option number";
    case XLS_INVALID_ARGUMENT: return "invalid argument";
    default: return code > 0 ? "a job index or a length" : "unknown result code";
  }
}

/* Worksheet modes (last argument of XlsInitWorksheet). */
#define XLS_MODE_LAYOUT 0
#define XLS_MODE_CELL 1

/* Options of XlsSetOptionString. */
#define XLS_OPTION_DECIMAL_SEPARATOR 1
#define XLS_OPTION_THOUSAND_SEPARATOR 2

/* The four object records. Each field's comment gives its byte offset on 32-bit hosts,
   then on 64-bit hosts, where pointers take 8 bytes at 8-byte aligned offsets; the
   closing line gives the record's size. Fields marked "low byte" are read from their
   least significant byte only. The library copies a record and its strings before the
   call returns. */

/* A horizontal (y1 = y2) or vertical (x1 = x2) line; it becomes cell borders. */
typedef struct TXlsLineObject {   /* offset 32-bit 64-bit */
  int32_t x1;                     /*   0   0 */
  int32_t y1;                     /*   4   4 */
  int32_t x2;                     /*   8   8 */
  int32_t y2;                     /*  12  12 */
  int32_t lineStyle;              /*  16  16  low byte: cell border style 0-13; 0 clears the
                                              edges the line lies on */
  int32_t lineWeight;             /*  20  20  low byte */
  uint32_t lineColor;             /*  24  24 */
} TXlsLineObject;                 /* size 28  28 */

/* A rectangle: a fill of the cells it covers and/or a frame of four lines. */
typedef struct TXlsRectangleObject { /* offset 32-bit 64-bit */
  int32_t x1;                     /*   0   0  left */
  int32_t y1;                     /*   4   4  top */
  int32_t x2;                     /*   8   8  right */
  int32_t y2;                     /*  12  12  bottom */
  int32_t frameStyle;             /*  16  16  as lineStyle; 0 = no frame */
  int32_t frameWeight;            /*  20  20 */
  uint32_t frameColor;            /*  24  24 */
  int32_t fillPattern;            /*  28  28  low byte: 0 = no fill, 1 solid ... 19 */
  uint32_t fillColor;             /*  32  32  pattern (foreground) colour */
  uint32_t fillBackColor;         /*  36  36  background colour */
} TXlsRectangleObject;            /* size 40  40 */

/* A text. Layout mode places it by its rectangle, cell mode by column and row. */
typedef struct TXlsTextObject {   /* offset 32-bit 64-bit */
  int32_t x1;                     /*   0   0  left (layout mode) */
  int32_t y1;                     /*   4   4  top */
  int32_t x2;                     /*   8   8  right */
  int32_t y2;                     /*  12  12  bottom */
  int32_t column;                 /*  16  16  0-based (cell mode) */
  int32_t row;                    /*  20  20  0-based (cell mode) */
  int32_t vertAlign;              /*  24  24  low byte: 0 top, 1 centre, 2 bottom, 3 justify */
  int32_t horzAlign;              /*  28  28  low byte: 0 general, 1 left, 2 centre, 3 right,
                                              4 fill, 5 justify, 6 centre across selection */
  int32_t borderStyle[4];         /*  32  32  left, top, right, bottom; 0 = none */
  uint32_t borderColor[4];        /*  48  48  left, top, right, bottom */
  int32_t borderWeight[4];        /*  64  64  left, top, right, bottom */
  int32_t rotation;               /*  80  80  degrees counter-clockwise, modulo 360 (-90 is 90
                                              clockwise); 91-180 read upwards, 181-269 downwards */
  int32_t fillPattern;            /*  84  84  as in TXlsRectangleObject */
  uint32_t fillColor;             /*  88  88 */
  uint32_t fillBackColor;         /*  92  92 */
  const char *fontName;           /*  96  96  may be null (keeps "Arial") */
  int32_t fontSize;               /* 100 104  points; the file holds 1 to 409 */
  int32_t fontCharset;            /* 104 108  low byte: Windows character set */
  uint8_t bold;                   /* 108 112  non-zero = on */
  uint8_t italic;                 /* 109 113 */
  uint8_t underline;              /* 110 114 */
  uint8_t strikeOut;              /* 111 115 */
  uint32_t fontColor;             /* 112 116 */
  const char *numberFormat;       /* 116 120  cell-mode numbers; null = "0.00" */
  const char *text;               /* 120 128  null reads as empty */
  int32_t wordWrap;               /* 124 136  low byte: non-zero = wrap */
} TXlsTextObject;                 /* size 128 144 */

/* A picture file placed over cells. */
typedef struct TXlsImageObject {  /* offset 32-bit 64-bit */
  int32_t x1;                     /*   0   0  left (layout mode) */
  int32_t y1;                     /*   4   4  top */
  int32_t x2;                     /*   8   8  right */
  int32_t y2;                     /*  12  12  bottom */
  int32_t column;                 /*  16  16  0-based (cell mode) */
  int32_t row;                    /*  20  20  0-based (cell mode) */
  int32_t frameStyle;             /*  24  24  low byte: 0 solid ... 5 none ... 8 */
  uint32_t frameColor;            /*  28  28 */
  int32_t frameWeight;            /*  32  32  low byte: 0 hairline, 1 single, 2 double, 3 thick */
  const char *path;               /*  36  40  bmp, ico, wmf, emf, jpg/jpeg, png, or no
                                              extension: recognised by content */
} TXlsImageObject;                /* size 40  48 */

#if !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define SHEETOUT_STATIC_ASSERT _Static_assert
#elif defined(__cplusplus)
#define SHEETOUT_STATIC_ASSERT static_assert
#endif
#if defined(SHEETOUT_STATIC_ASSERT)
#if UINTPTR_MAX == 0xFFFFFFFFu
SHEETOUT_STATIC_ASSERT(sizeof(TXlsLineObject) == 28, "TXlsLineObject is 28 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsRectangleObject) == 40, "TXlsRectangleObject is 40 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsTextObject) == 128, "TXlsTextObject is 128 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsImageObject) == 40, "TXlsImageObject is 40 bytes");
#elif UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
SHEETOUT_STATIC_ASSERT(sizeof(TXlsLineObject) == 28, "TXlsLineObject is 28 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsRectangleObject) == 40, "TXlsRectangleObject is 40 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsTextObject) == 144, "TXlsTextObject is 144 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsImageObject) == 48, "TXlsImageObject is 48 bytes");
#endif
#endif

/* The functions, in the order a host calls them. Every function answers with one of the
   codes listed for it and never crashes, whatever it is given: unknown, negative, retired
   and never-issued job indexes, null records (-7) and null strings (read as empty).

   Threads: calls for different jobs may run on different threads at the same time; calls
   for one job must come one after the other, and no call for a job may run while the job
   is being closed. The library keeps no state shared between jobs and starts no thread,
   but for the save of a .xlsx file: where processors allow, up to two threads of its own
   compress the package beside the caller and end before XlsFinalizeWorkbook returns.

   Every call for an open job that fails keeps the reason, which XlsGetLastError gives;
   the next call for the job that succeeds clears it. Where memory runs out inside a call,
   the call gives -7 (XlsFinalizeWorkbook -3) and the job goes on answering as documented. */

/* Opens a job: an empty workbook. Returns the new job index, 0 for the first job and one
   more for each later one; an index is never issued twice. -7 only if memory runs out. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsJobOpen(void);

/* Adds a worksheet at the end of the workbook and starts filling it; a worksheet still
   being filled for the job stays in the workbook as it is.
   sheetName: UTF-8, cut to 31 characters; a name that spreadsheet programs refuse (empty,
     repeated ignoring case, holding : \ / ? * [ ] or a quote at either end) is written as
     SheetN, with _ for a forbidden character, or with " (2)", " (3)", ... appended.
   paperSize: paper size code, low byte (9 = A4); scale: print scale in percent;
   landscape: non-zero for landscape; resolution: micrometres per grid unit, at least 1 (edges
   nearer than this fall on one boundary); mode: XLS_MODE_CELL, other values layout mode.
   Returns 0; -2 no open job; -7 a resolution below 1 (nothing is added), or memory ran out. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsInitWorksheet(int32_t job, const char *sheetName,
                                                    int32_t paperSize, int32_t scale,
                                                    int32_t landscape, int32_t resolution,
                                                    int32_t mode);

/* Sets a separator for the cell-mode numbers of the worksheet being filled.
   option: XLS_OPTION_DECIMAL_SEPARATOR (default ",") or XLS_OPTION_THOUSAND_SEPARATOR
   (default "."); value: UTF-8, null reads as empty.
   Returns 0; -1 no worksheet being filled; -6 another option number (nothing changes);
   -7 memory ran out. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsSetOptionString(int32_t job, int32_t option,
                                                      const char *value);

/* Opens the next page of the worksheet below everything so far, with a page break before
   it; the first page is opened by this call or by the first object.
   Returns 0; -1 no worksheet being filled; -7 memory ran out. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsNewPage(int32_t job);

/* The four object calls add one object to the current page of the worksheet being filled.
   Coordinates are micrometres from the page's top-left corner, any int32_t value (reversed
   rectangles fill nothing). Each may also give -7 when memory runs out.
   Line: returns 0; -1 no worksheet being filled; -4 a sloping line (nothing is added);
   -7 a null record. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddLineObject(int32_t job, const TXlsLineObject *line);
/* Rectangle: returns 0; -1 no worksheet being filled; -7 a null record. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddRectangleObject(int32_t job,
                                                         const TXlsRectangleObject *rectangle);
/* Text: returns 0; -1 no worksheet being filled; -7 a null record, in cell mode a column
   outside 0-255 or a row outside 0-65535, or a string of 4 GiB or more (nothing is added).
   A text over 65535 characters is kept, but the save refuses it with -3. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddTextObject(int32_t job, const TXlsTextObject *text);
/* Picture: returns 0; -1 no worksheet being filled; -7 a null record, or in cell mode a
   column or row outside the file format. The file is loaded by XlsFinalizeWorksheet. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddImageObject(int32_t job, const TXlsImageObject *image);

/* Lays the collected objects out onto cells and ends the worksheet: after this call, with
   any result, no worksheet is being filled for the job.
   Returns 0; -1 no worksheet being filled; -5 a picture could not be loaded (missing,
   damaged, of absurd size, of another format than its extension: the rest is laid out and
   will be written); -7 the layout broke off as memory ran out (every later save of the
   job gives -3). A layout wider or longer than the file format lays out; the save refuses
   it with -3. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorksheet(int32_t job);

/* Writes the workbook to fileName (text as above). The file is written beside the target and
   replaces it only when everything succeeded: a failed save leaves an existing file byte
   for byte and no partial file, and the next save gives exactly the bytes of an
   undisturbed one. The job stays open either way.
   Returns 0; -2 no open job; -3 not saved, for one of two reasons that XlsGetLastError
   tells apart: the file could not be written ("cannot write PATH: permission denied",
   "... no space left on device", "... is a folder", "... folder does not exist"), or the
   workbook holds content the file format cannot ("PATH not written: ..."), such as more
   than 65536 rows or 256 columns, a text over 65535 characters or a number format over
   one record.
   A name ending in ".xlsx" (any letter case) writes an Office Open XML workbook (up to
   1,048,576 rows and 16,384 columns per sheet, texts up to 32,767 characters); every other
   name writes an Excel 97-2003 workbook (65,536 rows, 256 columns). */
SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorkbook(int32_t job, const char *fileName);

/* Closes the job and releases its workbook and a worksheet still being filled; the index
   is not issued again. Returns 0; -2 no open job. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsJobClose(int32_t job);

/* Why the job's last call failed, in English: copies the message as UTF-8 into buffer,
   cut at a character boundary to fit size bytes with the terminating zero (nothing is
   copied when size is 0, so buffer may then be null). Returns the message's full length in
   bytes without the zero (0 when the last call succeeded: buffer then holds ""), so a
   result of size or more means it was cut; -2 no open job; -7 a negative size, or a null
   buffer with a positive size. This call does not change the message. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsGetLastError(int32_t job, char *buffer, int32_t size);

#ifdef __cplusplus
}
#endif

#endif /* SHEETOUT_H */
