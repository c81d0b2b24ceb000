// Reads an .xls with Apache POI and prints every formula cell as SHEET!CELL<TAB>FORMULA.
import java.io.FileInputStream;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellReference;

class FormulaPoiTexts {
  public static void main(String[] args) throws Exception {
    try (FileInputStream in = new FileInputStream(args[0]); HSSFWorkbook book = new HSSFWorkbook(in)) {
      for (Sheet sheet : book)
        for (Row row : sheet)
          for (Cell cell : row)
            if (cell.getCellType() == CellType.FORMULA)
              System.out.println(sheet.getSheetName() + "!"
                  + new CellReference(cell.getRowIndex(), cell.getColumnIndex()).formatAsString()
                  + "\t" + cell.getCellFormula());
    }
  }
}
