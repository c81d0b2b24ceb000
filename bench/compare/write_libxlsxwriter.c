/* Writes the cells of a cell list (see cells_to_tsv.py) with libxlsxwriter in its
 * constant-memory mode, the way a C user would: one format per style, worksheet_write_*
 * per cell, rows in order (a merged area's value and formatted blanks on its rows), row
 * heights as each row is reached, column
 * widths and page breaks.
 *
 *   write_libxlsxwriter CELLS.tsv OUT.xlsx [--parse-only]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <xlsxwriter.h>

/* A style line takes 30 fields: make_format receives f + 1 and reads up to f[28]. */
#define MAX_FIELDS 32
#define MAX_ROWS 1048576

/* Works in place, as the result is never longer than the input: backslash t becomes a tab,
   backslash n a newline, another escaped character itself, and a lone backslash at the end stays.
   The result lies in the line buffer and lasts until the next getline. */
static char *unescape(char *s) {
  char *out = s, *in = s;
  for (; *in; ++in) {
    if (*in == '\\' && in[1]) {
      ++in;
      *out++ = *in == 't' ? '\t' : *in == 'n' ? '\n' : *in;
    } else {
      *out++ = *in;
    }
  }
  *out = 0;
  return s;
}

/* Fields are pointers into line, whose tabs become terminators. Empty fields count, so "A", tab,
   tab, "B" gives three; text after field 32 is dropped. */
static int split(char *line, char **f) {
  int n = 0;
  line[strcspn(line, "\n")] = 0;
  for (char *p = line; n < MAX_FIELDS; ++n) {
    f[n] = p;
    p = strchr(p, '\t');
    if (!p) return n + 1;
    *p++ = 0;
  }
  return n;
}

/* 0 is "no colour" to libxlsxwriter; black has a value of its own. */
static lxw_color_t rgb(const char *bgr) {
  /* The input is a decimal 0x00BBGGRR, so 255 (red) becomes 0xFF0000. */
  unsigned long c = strtoul(bgr, NULL, 10);
  const lxw_color_t v = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  return v ? v : LXW_COLOR_BLACK;
}

/* f[0] is the style's id here, because the caller skips the record letter. */
static lxw_format *make_format(lxw_workbook *wb, char **f) {
  static const uint8_t horizontal[7] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                        LXW_ALIGN_RIGHT, LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY,
                                        LXW_ALIGN_CENTER_ACROSS};
  static const uint8_t vertical[4] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                      LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_JUSTIFY};
  lxw_format *fmt = workbook_add_format(wb);
  format_set_font_name(fmt, unescape(f[1]));
  format_set_font_size(fmt, atoi(f[2]));
  format_set_font_color(fmt, rgb(f[3]));
  if (atoi(f[5])) format_set_bold(fmt);
  if (atoi(f[6])) format_set_italic(fmt);
  if (atoi(f[7])) format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
  if (atoi(f[8])) format_set_font_strikeout(fmt);
  /* LXW_ALIGN_NONE is 0, so code 0 sets no horizontal alignment. */
  if (horizontal[atoi(f[9]) % 7]) format_set_align(fmt, horizontal[atoi(f[9]) % 7]);
  format_set_align(fmt, vertical[atoi(f[10]) < 4 ? atoi(f[10]) : 2]);
  if (atoi(f[11])) format_set_text_wrap(fmt);
  int rotation = atoi(f[12]);
  /* 255 becomes 270, which libxlsxwriter takes as stacked text; 1 to 90 pass unchanged, and above
     90 the text turns downwards: 135 gives -45. */
  if (rotation) format_set_rotation(fmt, rotation == 255 ? 270 : rotation <= 90 ? rotation : 90 - rotation);
  if (*f[13]) format_set_num_format(fmt, unescape(f[13]));
  if (atoi(f[14])) {
    /* For a solid fill libxlsxwriter takes the cell colour from the background and swaps. */
    const int solid = atoi(f[14]) == 1;
    format_set_pattern(fmt, atoi(f[14]));
    format_set_fg_color(fmt, rgb(solid ? f[16] : f[15]));
    format_set_bg_color(fmt, rgb(solid ? f[15] : f[16]));
  }
  /* left top right bottom diagdown diagup, each style and colour */
  int line[6];
  /* Style and colour alternate from f[17]: for k = 2, the right side, the style is f[21] and its
     colour f[22]. */
  for (int k = 0; k < 6; ++k) line[k] = atoi(f[17 + 2 * k]);
  if (line[0]) { format_set_left(fmt, line[0]); format_set_left_color(fmt, rgb(f[18])); }
  if (line[1]) { format_set_top(fmt, line[1]); format_set_top_color(fmt, rgb(f[20])); }
  if (line[2]) { format_set_right(fmt, line[2]); format_set_right_color(fmt, rgb(f[22])); }
  if (line[3]) { format_set_bottom(fmt, line[3]); format_set_bottom_color(fmt, rgb(f[24])); }
  /* libxlsxwriter has one style and one colour for both diagonals; when both are present, the up
     diagonal's values win. */
  if (line[4] || line[5]) {
    format_set_diag_type(fmt, line[5] && line[4] ? LXW_DIAGONAL_BORDER_UP_DOWN
                              : line[5] ? LXW_DIAGONAL_BORDER_UP : LXW_DIAGONAL_BORDER_DOWN);
    format_set_diag_border(fmt, line[5] ? line[5] : line[4]);
    format_set_diag_color(fmt, rgb(line[5] ? f[28] : f[26]));
  }
  return fmt;
}

/* Per worksheet: the heights of its rows and the merged blanks still to write. */
typedef struct { int top, left, bottom, right; lxw_format *fmt; } area_t;
/* Heights in points by row; -1 marks a row without one. */
static double *heights;
static area_t *areas;
static size_t area_count, area_cap;
static size_t next_row, last_height_row;
static lxw_worksheet *ws;

/* Constant-memory mode flushes a row once a later one begins, so heights and merged blanks must go
   out in row order. An area on rows 3 to 5 is added once next_row is 4; a cell on row 5 then
   brings blanks on rows 4 and 5. A row already passed is not visited again, so an R line must
   precede the first cell at or below its row. */
static void reach(size_t row) {
  for (; next_row <= row; ++next_row) {
    if (heights[next_row] >= 0) worksheet_set_row(ws, (lxw_row_t)next_row, heights[next_row], NULL);
    for (size_t a = 0; a < area_count; ++a)
      if ((size_t)areas[a].top < next_row && (size_t)areas[a].bottom >= next_row)
        for (int c = areas[a].left; c <= areas[a].right; ++c)
          worksheet_write_blank(ws, (lxw_row_t)next_row, (lxw_col_t)c, areas[a].fmt);
  }
}

int main(int argc, char **argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: write_libxlsxwriter CELLS.tsv OUT.xlsx [--parse-only]\n");
    return 2;
  }
  const int parse_only = argc > 3 && strcmp(argv[3], "--parse-only") == 0;
  FILE *in = fopen(argv[1], "r");
  if (!in) return 1;
  lxw_workbook_options options = {.constant_memory = LXW_TRUE};
  lxw_workbook *wb = parse_only ? NULL : workbook_new_opt(argv[2], &options);
  lxw_format **formats = NULL;
  size_t format_cap = 0;
  lxw_row_t *breaks = NULL;
  size_t break_count = 0, break_cap = 0;
  heights = malloc(sizeof(double) * MAX_ROWS);
  char *line = NULL;
  size_t cap = 0;
  char *f[MAX_FIELDS];
  while (getline(&line, &cap, in) > 0) {
    const int n = split(line, f);
    if (parse_only || n < 2) continue;
    switch (f[0][0]) {
      /* Styles must be listed before the cells that use them, since V and M lines look them up at
         once. */
      case 'X': {
        size_t id = strtoul(f[1], NULL, 10);
        if (id >= format_cap) {
          format_cap = id * 2 + 8;
          formats = realloc(formats, sizeof *formats * format_cap);
        }
        formats[id] = make_format(wb, f + 1);
        break;
      }
      case 'S':
        if (ws) {
          /* Rows with a height below the last cell are still pending, and they belong to the sheet
             being left. */
          reach(last_height_row);
          breaks = realloc(breaks, sizeof *breaks * (break_count + 1));
          /* The list ends at a 0; with 1500 breaks the 0 lands at index 1023 and the first 1023
             are used. */
          breaks[break_count > 1023 ? 1023 : break_count] = 0;
          worksheet_set_h_pagebreaks(ws, breaks);
        }
        ws = workbook_add_worksheet(wb, unescape(f[1]));
        worksheet_set_paper(ws, 9);
        worksheet_set_margins(ws, 0, 0, 0, 0);
        for (size_t r = 0; r < MAX_ROWS; ++r) heights[r] = -1;
        next_row = last_height_row = 0;
        area_count = break_count = 0;
        break;
      /* Widths are in 1/256 of a character: 2560 gives 70.5, cut to 70 pixels. */
      case 'C':
        /* The width as the file stores it: pixels of 7 per character, padding included. */
        worksheet_set_column_pixels(ws, (lxw_col_t)atoi(f[1]), (lxw_col_t)atoi(f[1]),
                                    (uint32_t)(atoi(f[2]) * 7 / 256.0 + 0.5), NULL);
        break;
      case 'R':
        /* Twentieths of a point to points: 300 gives 15. */
        heights[atoi(f[1])] = atoi(f[2]) / 20.0;
        if ((size_t)atoi(f[1]) > last_height_row) last_height_row = (size_t)atoi(f[1]);
        break;
      case 'B':
        if (break_count + 1 >= break_cap) {
          break_cap = break_cap * 2 + 16;
          breaks = realloc(breaks, sizeof *breaks * break_cap);
        }
        breaks[break_count++] = (lxw_row_t)atoi(f[1]);
        break;
      case 'V': {
        const lxw_row_t row = (lxw_row_t)atoi(f[2]);
        const lxw_col_t col = (lxw_col_t)atoi(f[3]);
        lxw_format *fmt = formats[atoi(f[4])];
        /* Earlier rows must be finished before this cell, because writing it closes them. */
        reach(row);
        if (f[1][0] == 's') worksheet_write_string(ws, row, col, unescape(f[5]), fmt);
        else if (f[1][0] == 'n') worksheet_write_number(ws, row, col, strtod(f[5], NULL), fmt);
        else worksheet_write_blank(ws, row, col, fmt);
        break;
      }
      case 'M': {
        area_t a = {atoi(f[2]), atoi(f[3]), atoi(f[4]), atoi(f[5]), formats[atoi(f[6])]};
        reach((size_t)a.top);
        /* The area with formatted blanks on its first row, then its value over the first. */
        worksheet_merge_range(ws, a.top, a.left, a.top, a.right, "", a.fmt);
        if (f[1][0] == 's') worksheet_write_string(ws, a.top, a.left, unescape(f[7]), a.fmt);
        else if (f[1][0] == 'n') worksheet_write_number(ws, a.top, a.left, strtod(f[7], NULL), a.fmt);
        /* A one-row area is complete now; a taller one waits in areas for reach to fill the rows
           below its top. */
        if (a.bottom > a.top) {
          if (area_count == area_cap) {
            area_cap = area_cap * 2 + 16;
            areas = realloc(areas, sizeof *areas * area_cap);
          }
          areas[area_count++] = a;
        }
        break;
      }
    }
  }
  fclose(in);
  if (parse_only) return 0;
  /* No S line follows the last sheet, so its rows and breaks are completed here, before
     workbook_close writes the file. */
  if (ws) {
    reach(last_height_row);
    breaks = realloc(breaks, sizeof *breaks * (break_count + 1));
    breaks[break_count > 1023 ? 1023 : break_count] = 0;
    worksheet_set_h_pagebreaks(ws, breaks);
  }
  return workbook_close(wb) == LXW_NO_ERROR ? 0 : 1;
}
