// Opens a workbook with Apache POI's HSSFWorkbook and prints each sheet's name and the
// number of its rows. Run as a single source file: java -cp POI pictures_poi.java FILE
import java.io.FileInputStream;

import org.apache.poi.hssf.usermodel.HSSFWorkbook;

public class pictures_poi {
  public static void main(String[] args) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[0]))) {
      for (int s = 0; s < book.getNumberOfSheets(); ++s)
        System.out.println(book.getSheetName(s) + " " + book.getSheetAt(s).getPhysicalNumberOfRows());
    }
  }
}
