// Writes the cells of a cell list (see cells_to_tsv.py) with Apache POI's HSSF, the way a
// Java user would: one cell style per style, a cell per cell, merged areas through
// addMergedRegionUnsafe (POI's fast path: it skips the check of each new area against all
// earlier ones, which makes addMergedRegion quadratic), column widths, row heights and page
// breaks set through the sheet. The input is streamed, one line at a time.
//
// usage: java -cp poi.jar:...:DIR WritePoi CELLS.tsv OUT.xls [--parse-only] [--repeat N]
//   --parse-only  reads and splits the input but writes nothing (the input's own cost)
//   --repeat N    runs the whole job N times in this JVM and prints the time of every run
//                 and the median of the second half ("RESULT warm=..."): the JVM warmed up,
//                 its classes loaded and its code compiled
import java.io.BufferedOutputStream;
import java.io.BufferedReader;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

import org.apache.poi.hssf.usermodel.HSSFCell;
import org.apache.poi.hssf.usermodel.HSSFCellStyle;
import org.apache.poi.hssf.usermodel.HSSFFont;
import org.apache.poi.hssf.usermodel.HSSFPalette;
import org.apache.poi.hssf.usermodel.HSSFRow;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.BorderStyle;
import org.apache.poi.ss.usermodel.FillPatternType;
import org.apache.poi.ss.usermodel.Font;
import org.apache.poi.ss.usermodel.HorizontalAlignment;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.usermodel.VerticalAlignment;
import org.apache.poi.ss.util.CellRangeAddress;

public final class WritePoi {
  static String unescape(String text) {
    if (text.indexOf('\\') < 0) return text;
    StringBuilder out = new StringBuilder(text.length());
    for (int i = 0; i < text.length(); ++i) {
      char c = text.charAt(i);
      if (c == '\\' && i + 1 < text.length()) {
        c = text.charAt(++i);
        if (c == 't') c = '\t';
        else if (c == 'n') c = '\n';
      }
      out.append(c);
    }
    return out.toString();
  }

  // Custom palette entries 8..63, one per distinct colour, in order of first use.
  static final class Palette {
    final HSSFPalette palette;
    final Map<Integer, Short> index = new HashMap<>();

    Palette(HSSFWorkbook workbook) { palette = workbook.getCustomPalette(); }

    short of(int color) {
      Short i = index.get(color);
      if (i != null) return i;
      short next = (short) (8 + index.size());
      if (next > 63) throw new IllegalStateException("more than 56 distinct colours");
      palette.setColorAtIndex(next, (byte) (color & 0xFF), (byte) ((color >> 8) & 0xFF),
                              (byte) ((color >> 16) & 0xFF));
      index.put(color, next);
      return next;
    }
  }

  static HSSFCellStyle makeStyle(HSSFWorkbook workbook, Palette palette, String[] f) {
    HSSFFont font = workbook.createFont();
    font.setFontName(unescape(f[2]));
    font.setFontHeight((short) (Integer.parseInt(f[3]) * 20));
    font.setColor(palette.of(Integer.parseInt(f[4])));
    font.setCharSet(Integer.parseInt(f[5]));
    font.setBold(f[6].equals("1"));
    font.setItalic(f[7].equals("1"));
    font.setUnderline(f[8].equals("1") ? Font.U_SINGLE : Font.U_NONE);
    font.setStrikeout(f[9].equals("1"));
    HSSFCellStyle style = workbook.createCellStyle();
    style.setFont(font);
    style.setAlignment(HorizontalAlignment.forInt(Integer.parseInt(f[10])));
    style.setVerticalAlignment(VerticalAlignment.forInt(Integer.parseInt(f[11])));
    style.setWrapText(f[12].equals("1"));
    int rotation = Integer.parseInt(f[13]);  // the file's code: 91..180 turn clockwise
    style.setRotation((short) (rotation > 90 && rotation <= 180 ? 90 - rotation : rotation));
    String format = unescape(f[14]);
    style.setDataFormat(workbook.createDataFormat().getFormat(format.isEmpty() ? "General"
                                                                               : format));
    int pattern = Integer.parseInt(f[15]);
    style.setFillPattern(FillPatternType.forInt(pattern));
    if (pattern != 0) {
      style.setFillForegroundColor(palette.of(Integer.parseInt(f[16])));
      style.setFillBackgroundColor(palette.of(Integer.parseInt(f[17])));
    }
    // left, top, right, bottom (the diagonals after them: HSSF's styles have none)
    for (int k = 0; k < 4; ++k) {
      int line = Integer.parseInt(f[18 + 2 * k]);
      if (line == 0) continue;
      BorderStyle border = BorderStyle.valueOf((short) line);
      short color = palette.of(Integer.parseInt(f[19 + 2 * k]));
      switch (k) {
        case 0: style.setBorderLeft(border); style.setLeftBorderColor(color); break;
        case 1: style.setBorderTop(border); style.setTopBorderColor(color); break;
        case 2: style.setBorderRight(border); style.setRightBorderColor(color); break;
        default: style.setBorderBottom(border); style.setBottomBorderColor(color); break;
      }
    }
    return style;
  }

  static final class Job {
    final HSSFWorkbook workbook = new HSSFWorkbook();
    final Palette palette = new Palette(workbook);
    final Map<String, HSSFCellStyle> styles = new HashMap<>();
    HSSFSheet sheet;

    HSSFRow row(int r) {
      HSSFRow row = sheet.getRow(r);
      return row != null ? row : sheet.createRow(r);
    }

    void set(HSSFCell cell, String kind, String value) {
      if (kind.equals("s")) cell.setCellValue(unescape(value));
      else if (kind.equals("n")) cell.setCellValue(Double.parseDouble(value));
    }

    void line(String[] f) {
      switch (f[0]) {
        case "V": {
          HSSFCell cell = row(Integer.parseInt(f[2])).createCell(Integer.parseInt(f[3]));
          cell.setCellStyle(styles.get(f[4]));
          set(cell, f[1], f.length > 5 ? f[5] : "");
          break;
        }
        case "M": {
          int top = Integer.parseInt(f[2]), left = Integer.parseInt(f[3]);
          int bottom = Integer.parseInt(f[4]), right = Integer.parseInt(f[5]);
          HSSFCellStyle style = styles.get(f[6]);
          for (int r = top; r <= bottom; ++r) {
            HSSFRow row = row(r);
            for (int c = left; c <= right; ++c) row.createCell(c).setCellStyle(style);
          }
          set(row(top).getCell(left), f[1], f.length > 7 ? f[7] : "");
          sheet.addMergedRegionUnsafe(new CellRangeAddress(top, bottom, left, right));
          break;
        }
        case "R":
          row(Integer.parseInt(f[1])).setHeight((short) Integer.parseInt(f[2]));
          break;
        case "C":
          sheet.setColumnWidth(Integer.parseInt(f[1]), Integer.parseInt(f[2]));
          break;
        case "B":
          sheet.setRowBreak(Integer.parseInt(f[1]) - 1);  // a break after that row
          break;
        case "S":
          sheet = workbook.createSheet(unescape(f[1]));
          sheet.getPrintSetup().setPaperSize((short) 9);
          sheet.getPrintSetup().setScale((short) 100);
          sheet.getPrintSetup().setLandscape(false);
          sheet.getPrintSetup().setHeaderMargin(0);
          sheet.getPrintSetup().setFooterMargin(0);
          for (short m : new short[] {Sheet.LeftMargin, Sheet.RightMargin, Sheet.TopMargin,
                                      Sheet.BottomMargin})
            sheet.setMargin(m, 0);
          break;
        case "X":
          styles.put(f[1], makeStyle(workbook, palette, f));
          break;
        default:
          throw new IllegalArgumentException("unknown line " + f[0]);
      }
    }
  }

  static void run(String cells, String out, boolean parseOnly) throws IOException {
    Job job = parseOnly ? null : new Job();
    try (BufferedReader in = new BufferedReader(
             new InputStreamReader(new FileInputStream(cells), StandardCharsets.UTF_8),
             1 << 16)) {
      for (String line; (line = in.readLine()) != null;) {
        String[] f = line.split("\t", -1);
        if (job != null) job.line(f);
      }
    }
    if (job == null) return;
    try (OutputStream stream = new BufferedOutputStream(new FileOutputStream(out), 1 << 16)) {
      job.workbook.write(stream);
    }
    job.workbook.close();
  }

  public static void main(String[] args) throws IOException {
    List<String> files = new ArrayList<>();
    boolean parseOnly = false;
    int repeat = 1;
    for (int i = 0; i < args.length; ++i) {
      if (args[i].equals("--parse-only")) parseOnly = true;
      else if (args[i].equals("--repeat") && i + 1 < args.length) repeat = Integer.parseInt(args[++i]);
      else files.add(args[i]);
    }
    if (files.size() != 2 || repeat < 1) {
      System.err.println("usage: WritePoi CELLS.tsv OUT.xls [--parse-only] [--repeat N]");
      System.exit(2);
    }
    double[] seconds = new double[repeat];
    for (int i = 0; i < repeat; ++i) {
      long start = System.nanoTime();
      run(files.get(0), files.get(1), parseOnly);
      seconds[i] = (System.nanoTime() - start) / 1e9;
    }
    if (repeat > 1) {
      double[] warm = Arrays.copyOfRange(seconds, repeat / 2, repeat);
      Arrays.sort(warm);
      double median = warm.length % 2 == 1 ? warm[warm.length / 2]
                                           : (warm[warm.length / 2 - 1] + warm[warm.length / 2]) / 2;
      System.out.println("RESULT warm=" + median + " first=" + seconds[0]);
    }
  }
}
