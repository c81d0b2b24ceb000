// Opens a workbook with Apache POI's HSSFWorkbook and prints, as JSON, every cell of its first
// sheet that a record gives, blank ones too: per "row,col" its kind ("blank", "text" or
// "other"), its text, and the line style of each edge of its cell format that has one.
// Run as a single source file: java -cp POI blank_cells_poi.java FILE
import java.io.FileInputStream;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.BorderStyle;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellStyle;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;

public class blank_cells_poi {
  // The file's line styles 0-13 by the names that the other oracles use.
  static final String[] LINES = {null, "thin", "medium", "dashed", "dotted", "thick", "double",
      "hair", "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot",
      "slantDashDot"};

  static void edge(StringBuilder out, String name, BorderStyle style, boolean[] first) {
    if (style.getCode() == 0) return;
    out.append(first[0] ? "" : ",").append('"').append(name).append("\":\"")
        .append(LINES[style.getCode()]).append('"');
    first[0] = false;
  }

  public static void main(String[] args) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[0]))) {
      StringBuilder out = new StringBuilder("{");
      boolean firstCell = true;
      for (Row row : book.getSheetAt(0)) {
        for (Cell cell : row) {
          CellType t = cell.getCellType();
          String kind = t == CellType.BLANK ? "blank" : t == CellType.STRING ? "text" : "other";
          out.append(firstCell ? "" : ",").append("\"").append(cell.getRowIndex()).append(',')
              .append(cell.getColumnIndex()).append("\":{\"kind\":\"").append(kind)
              .append("\",\"value\":");
          firstCell = false;
          // The fixtures' texts are plain ASCII.
          out.append(t == CellType.STRING ? "\"" + cell.getStringCellValue() + "\"" : "null");
          CellStyle style = cell.getCellStyle();
          out.append(",\"border\":{");
          boolean[] first = {true};
          edge(out, "left", style.getBorderLeft(), first);
          edge(out, "right", style.getBorderRight(), first);
          edge(out, "top", style.getBorderTop(), first);
          edge(out, "bottom", style.getBorderBottom(), first);
          out.append("}}");
        }
      }
      System.out.println(out.append('}'));
    }
  }
}
