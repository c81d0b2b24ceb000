// Reads an .xls with Apache POI and prints what it holds, one fact per line:
//   sheet NAME
//   cell SHEET!REF<TAB>VALUE            texts and numbers as POI formats them
//   formula SHEET!REF<TAB>TEXT<TAB>VALUE  the formula and its value, evaluated by POI
//   pictures N
import java.io.FileInputStream;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.CellValue;
import org.apache.poi.ss.usermodel.DataFormatter;
import org.apache.poi.ss.usermodel.FormulaEvaluator;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellReference;

class CliPoi {
  public static void main(String[] args) throws Exception {
    try (FileInputStream in = new FileInputStream(args[0]); HSSFWorkbook book = new HSSFWorkbook(in)) {
      FormulaEvaluator evaluator = book.getCreationHelper().createFormulaEvaluator();
      DataFormatter formatter = new DataFormatter(java.util.Locale.ROOT);
      for (Sheet sheet : book) {
        System.out.println("sheet " + sheet.getSheetName());
        for (Row row : sheet) {
          for (Cell cell : row) {
            String ref = sheet.getSheetName() + "!"
                + new CellReference(cell.getRowIndex(), cell.getColumnIndex()).formatAsString();
            if (cell.getCellType() == CellType.FORMULA) {
              CellValue v = evaluator.evaluate(cell);
              String value = v.getCellType() == CellType.NUMERIC ? String.valueOf(v.getNumberValue())
                                                                  : v.formatAsString();
              System.out.println("formula " + ref + "\t" + cell.getCellFormula() + "\t" + value);
            } else if (cell.getCellType() != CellType.BLANK) {
              System.out.println("cell " + ref + "\t" + formatter.formatCellValue(cell));
            }
          }
        }
      }
      System.out.println("pictures " + book.getAllPictures().size());
    }
  }
}
