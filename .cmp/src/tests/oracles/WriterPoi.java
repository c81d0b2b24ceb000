// Opens a workbook with Apache POI's HSSFWorkbook and prints what it found as JSON lines.
import java.io.FileInputStream;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellRangeAddress;

public class WriterPoi {
  static String quote(String s) {
    StringBuilder b = new StringBuilder("\"");
    for (char c : s.toCharArray()) {
      if (c == '"' || c == '\\') b.append('\\').append(c);
      else if (c < 0x20 || c > 0x7E) b.append(String.format("\\u%04x", (int) c));
      else b.append(c);
    }
    return b.append('"').toString();
  }

  public static void main(String[] args) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[0]))) {
      StringBuilder out = new StringBuilder("{\"sheets\":[");
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        Sheet sheet = book.getSheetAt(s);
        if (s > 0) out.append(',');
        out.append("{\"name\":").append(quote(sheet.getSheetName())).append(",\"cells\":[");
        boolean first = true;
        for (Row row : sheet) {
          for (Cell cell : row) {
            CellType t = cell.getCellType();
            String value;
            if (t == CellType.NUMERIC) value = Double.toString(cell.getNumericCellValue());
            else if (t == CellType.STRING) value = quote(cell.getStringCellValue());
            else if (t == CellType.FORMULA) value = quote(cell.getCellFormula());
            else continue;
            if (!first) out.append(',');
            first = false;
            out.append('[').append(cell.getRowIndex()).append(',').append(cell.getColumnIndex())
                .append(',').append(quote(t.name())).append(',').append(value).append(']');
          }
        }
        out.append("],\"merged\":[");
        for (int m = 0; m < sheet.getNumMergedRegions(); ++m) {
          CellRangeAddress a = sheet.getMergedRegion(m);
          if (m > 0) out.append(',');
          out.append('[').append(a.getFirstRow()).append(',').append(a.getLastRow()).append(',')
              .append(a.getFirstColumn()).append(',').append(a.getLastColumn()).append(']');
        }
        out.append("],\"row_breaks\":[");
        int[] breaks = sheet.getRowBreaks();
        for (int b = 0; b < breaks.length; ++b) out.append(b > 0 ? "," : "").append(breaks[b]);
        out.append("]}");
      }
      System.out.println(out.append("]}"));
    }
  }
}
