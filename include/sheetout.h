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
 * Coordinates are micrometres relative to the top-left corner of the current page,
 * x to the right, y downwards. Colours are 0x00BBGGRR, or a system colour number in the
 * low 24 bits with bit 31 set. Strings are zero-terminated UTF-8 (a byte that does not
 * start a valid UTF-8 sequence is read as Windows-1252). A null string pointer reads as
 * an empty string. The library copies every record and string before a call returns.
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

#if defined(SHEETOUT_BUILDING)
#if defined(_WIN32)
#define SHEETOUT_API __declspec(dllexport)
#else
#define SHEETOUT_API __attribute__((visibility("default")))
#endif
#elif defined(_WIN32)
#define SHEETOUT_API __declspec(dllimport)
#else
#define SHEETOUT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. XlsJobOpen returns the new job index (0, 1, 2, ...) instead. */
#define XLS_OK 0
#define XLS_NO_EXPORTER (-1)       /* no worksheet is being filled under the job index */
#define XLS_NO_WORKBOOK (-2)       /* no open job under the index */
#define XLS_WRITE_FAILED (-3)      /* the workbook file could not be written */
#define XLS_SLOPING_LINE (-4)      /* a line that is neither horizontal nor vertical */
#define XLS_PICTURE_FAILED (-5)    /* laid out, but a picture file could not be loaded */
#define XLS_UNKNOWN_OPTION (-6)    /* option number other than 1 or 2 */
#define XLS_INVALID_ARGUMENT (-7)  /* null record, resolution below 1, cell out of range */

/* Worksheet modes (last argument of XlsInitWorksheet). */
#define XLS_MODE_LAYOUT 0
#define XLS_MODE_CELL 1

/* Options of XlsSetOptionString. */
#define XLS_OPTION_DECIMAL_SEPARATOR 1
#define XLS_OPTION_THOUSAND_SEPARATOR 2

/* A horizontal (y1 = y2) or vertical (x1 = x2) line; it becomes cell borders. */
typedef struct TXlsLineObject {
  int32_t x1;         /* offset 0 */
  int32_t y1;         /* offset 4 */
  int32_t x2;         /* offset 8 */
  int32_t y2;         /* offset 12 */
  int32_t lineStyle;  /* offset 16, low byte: cell border style 0-13, 0 clears the edges */
  int32_t lineWeight; /* offset 20, low byte */
  uint32_t lineColor; /* offset 24 */
} TXlsLineObject;

/* A rectangle: a fill of the cells it covers and/or a frame of four lines. */
typedef struct TXlsRectangleObject {
  int32_t x1;              /* offset 0, left */
  int32_t y1;              /* offset 4, top */
  int32_t x2;              /* offset 8, right */
  int32_t y2;              /* offset 12, bottom */
  int32_t frameStyle;      /* offset 16, as lineStyle; 0 = no frame */
  int32_t frameWeight;     /* offset 20 */
  uint32_t frameColor;     /* offset 24 */
  int32_t fillPattern;     /* offset 28, low byte: 0 = no fill, 1 solid ... 19 */
  uint32_t fillColor;      /* offset 32, pattern (foreground) colour */
  uint32_t fillBackColor;  /* offset 36, background colour */
} TXlsRectangleObject;

/* A text. Layout mode places it by its rectangle, cell mode by column and row. */
typedef struct TXlsTextObject {
  int32_t x1;                /* offset 0, left (layout mode) */
  int32_t y1;                /* offset 4, top */
  int32_t x2;                /* offset 8, right */
  int32_t y2;                /* offset 12, bottom */
  int32_t column;            /* offset 16, 0-based (cell mode) */
  int32_t row;               /* offset 20, 0-based (cell mode) */
  int32_t vertAlign;         /* offset 24, low byte: 0 top, 1 centre, 2 bottom, 3 justify */
  int32_t horzAlign;         /* offset 28, low byte: 0 general, 1 left, 2 centre, 3 right,
                                4 fill, 5 justify, 6 centre across selection */
  int32_t borderStyle[4];    /* offsets 32-44: left, top, right, bottom; 0 = none */
  uint32_t borderColor[4];   /* offsets 48-60: left, top, right, bottom */
  int32_t borderWeight[4];   /* offsets 64-76: left, top, right, bottom */
  int32_t rotation;          /* offset 80, degrees counter-clockwise, modulo 360 (-90 is 90
                                clockwise); 91-180 read upwards, 181-269 downwards */
  int32_t fillPattern;       /* offset 84, as in TXlsRectangleObject */
  uint32_t fillColor;        /* offset 88 */
  uint32_t fillBackColor;    /* offset 92 */
  const char *fontName;      /* offset 96, may be null (keeps "Arial") */
  int32_t fontSize;          /* offset 100, points; the file holds 1 to 409 */
  int32_t fontCharset;       /* offset 104, low byte: Windows character set */
  uint8_t bold;              /* offset 108, non-zero = on */
  uint8_t italic;            /* offset 109 */
  uint8_t underline;         /* offset 110 */
  uint8_t strikeOut;         /* offset 111 */
  uint32_t fontColor;        /* offset 112 */
  const char *numberFormat;  /* offset 116, cell mode numbers; null = "0.00" */
  const char *text;          /* offset 120 */
  int32_t wordWrap;          /* offset 124, low byte: non-zero = wrap */
} TXlsTextObject;

/* A picture file placed over cells. */
typedef struct TXlsImageObject {
  int32_t x1;              /* offset 0, left (layout mode) */
  int32_t y1;              /* offset 4, top */
  int32_t x2;              /* offset 8, right */
  int32_t y2;              /* offset 12, bottom */
  int32_t column;          /* offset 16, 0-based (cell mode) */
  int32_t row;             /* offset 20, 0-based (cell mode) */
  int32_t frameStyle;      /* offset 24, low byte: 0 solid ... 5 none ... 8 */
  uint32_t frameColor;     /* offset 28 */
  int32_t frameWeight;     /* offset 32, low byte: 0 hairline, 1 single, 2 double, 3 thick */
  const char *path;        /* offset 36: bmp, ico, wmf, emf, jpg/jpeg, png; none = by content */
} TXlsImageObject;

#if !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define SHEETOUT_STATIC_ASSERT _Static_assert
#elif defined(__cplusplus)
#define SHEETOUT_STATIC_ASSERT static_assert
#endif
#if defined(SHEETOUT_STATIC_ASSERT)
/* On 32-bit targets the records have exactly the documented layout. */
#if UINTPTR_MAX == 0xFFFFFFFFu
SHEETOUT_STATIC_ASSERT(sizeof(TXlsLineObject) == 28, "TXlsLineObject is 28 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsRectangleObject) == 40, "TXlsRectangleObject is 40 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsTextObject) == 128, "TXlsTextObject is 128 bytes");
SHEETOUT_STATIC_ASSERT(sizeof(TXlsImageObject) == 40, "TXlsImageObject is 40 bytes");
#endif
#endif

/* Opens a job: an empty workbook. Returns the new job index. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsJobOpen(void);

/* Adds a worksheet and starts filling it. mode 1 = cell mode, other = layout mode.
   resolution: micrometres per grid unit, at least 1. Returns 0, -2, -7. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsInitWorksheet(int32_t job, const char *sheetName,
                                                    int32_t paperSize, int32_t scale,
                                                    int32_t landscape, int32_t resolution,
                                                    int32_t mode);

/* Option 1: decimal separator, 2: thousand separator (default "," and "."). 0, -1, -6. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsSetOptionString(int32_t job, int32_t option,
                                                      const char *value);

/* Opens the next page of the worksheet. Returns 0, -1. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsNewPage(int32_t job);

SHEETOUT_API int32_t SHEETOUT_CALL XlsAddLineObject(int32_t job, const TXlsLineObject *line);
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddRectangleObject(int32_t job,
                                                         const TXlsRectangleObject *rectangle);
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddTextObject(int32_t job, const TXlsTextObject *text);
SHEETOUT_API int32_t SHEETOUT_CALL XlsAddImageObject(int32_t job, const TXlsImageObject *image);

/* Lays the collected objects out onto cells. Returns 0, -1, -5. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorksheet(int32_t job);

/* Writes the workbook to fileName (UTF-8), replacing an existing file only on success.
   Returns 0, -2, -3. The job stays open either way. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsFinalizeWorkbook(int32_t job, const char *fileName);

/* Closes the job and releases its workbook. Returns 0, -2. */
SHEETOUT_API int32_t SHEETOUT_CALL XlsJobClose(int32_t job);

#ifdef __cplusplus
}
#endif

#endif /* SHEETOUT_H */
