// Opens a workbook with Apache POI's HSSFWorkbook and prints each sheet's name and the
// number of its rows, then every picture that its drawing (HSSFPatriarch) holds: anchor
// cells and offsets, the image's MIME type and the MD5 of its bytes; last the number of
// images in the blip store. Run as a single source file: java -cp POI pictures_poi.java FILE
import java.io.FileInputStream;
import java.security.MessageDigest;

import org.apache.poi.hssf.usermodel.HSSFClientAnchor;
import org.apache.poi.hssf.usermodel.HSSFPatriarch;
import org.apache.poi.hssf.usermodel.HSSFPicture;
import org.apache.poi.hssf.usermodel.HSSFPictureData;
import org.apache.poi.hssf.usermodel.HSSFShape;
import org.apache.poi.hssf.usermodel.HSSFSheet;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;

public class pictures_poi {
  static String md5(byte[] data) throws Exception {
    StringBuilder s = new StringBuilder();
    for (byte b : MessageDigest.getInstance("MD5").digest(data)) s.append(String.format("%02x", b));
    return s.toString();
  }

  public static void main(String[] args) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook(new FileInputStream(args[0]))) {
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        HSSFSheet sheet = book.getSheetAt(s);
        System.out.println(book.getSheetName(s) + " " + sheet.getPhysicalNumberOfRows());
        HSSFPatriarch patriarch = sheet.getDrawingPatriarch();
        if (patriarch == null) continue;
        for (HSSFShape shape : patriarch.getChildren()) {
          if (!(shape instanceof HSSFPicture)) {
            System.out.println("shape " + shape.getClass().getSimpleName());
            continue;
          }
          HSSFPicture picture = (HSSFPicture) shape;
          HSSFClientAnchor a = (HSSFClientAnchor) picture.getAnchor();
          HSSFPictureData data = picture.getPictureData();
          System.out.println("picture " + a.getCol1() + " " + a.getDx1() + " " + a.getRow1() + " "
              + a.getDy1() + " " + a.getCol2() + " " + a.getDx2() + " " + a.getRow2() + " "
              + a.getDy2() + " " + data.getMimeType() + " " + md5(data.getData()));
        }
      }
      System.out.println("images " + book.getAllPictures().size());
    }
  }
}
