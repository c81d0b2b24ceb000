/* A minimal host: one job, one worksheet, one page with a framed title and two values. */
#include <stdio.h>
#include <string.h>

#include "sheetout.h"

/* Builds a one-sheet workbook through the exported calls: text_at fills a record with shared
   defaults, main adjusts and adds it, then lays out the sheet before saving. Zeroing first leaves
   borders, fill and rotation off. */
static TXlsTextObject text_at(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char *s) {
  TXlsTextObject t;
  memset(&t, 0, sizeof t);
  t.x1 = x1; t.y1 = y1; t.x2 = x2; t.y2 = y2;
  t.vertAlign = 2;
  t.fontName = "Arial";
  t.fontSize = 10;
  t.fontCharset = 1;
  t.text = s;
  return t;
}

int main(int argc, char **argv) {
  const char *out = argc > 1 ? argv[1] : "example.xls";
  int32_t job = XlsJobOpen();
  if (XlsInitWorksheet(job, "Example", 9, 100, 0, 100, XLS_MODE_LAYOUT) != XLS_OK) return 1;

  TXlsTextObject title = text_at(10000, 10000, 90000, 16000, "sheetout example");
  title.bold = 1;
  title.fontSize = 14;
  title.horzAlign = 2;
  XlsAddTextObject(job, &title);

  /* Shares the title's corners, so the lines frame its cells; fill pattern 0 leaves them unfilled. */
  TXlsRectangleObject frame = {10000, 10000, 90000, 16000, 1, 1, 0, 0, 0, 0};
  XlsAddRectangleObject(job, &frame);

  TXlsTextObject label = text_at(10000, 20000, 50000, 25000, "Total");
  /* With the default separators, "." for thousands and "," for decimals, this reads as 1234.5. */
  TXlsTextObject value = text_at(50000, 20000, 90000, 25000, "1.234,50");
  value.horzAlign = 3;
  XlsAddTextObject(job, &label);
  XlsAddTextObject(job, &value);

  char why[512];
  /* A failure here is reported but doesn't stop the save; rc is then overwritten, so the exit code
     reflects the save alone. */
  int32_t rc = XlsFinalizeWorksheet(job);
  if (rc != XLS_OK) {
    XlsGetLastError(job, why, (int32_t)sizeof why);
    fprintf(stderr, "%s (%s)\n", why, XlsResultText(rc));
  }
  rc = XlsFinalizeWorkbook(job, out);
  if (rc != XLS_OK) {
    XlsGetLastError(job, why, (int32_t)sizeof why);  /* "cannot write OUT: permission denied" */
    fprintf(stderr, "%s\n", why);
  }
  /* Comes after the last XlsGetLastError, which needs the job still open. */
  XlsJobClose(job);
  return rc == XLS_OK ? 0 : 3;
}
