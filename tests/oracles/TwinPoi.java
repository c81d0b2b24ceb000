// Opens a .xls with POI's HSSFWorkbook, or a .xlsx with POI's XSSF reader (OPC package,
// shared strings and sheets through the event model: Debian's OOXML schema jar holds too
// little for XSSFWorkbook), and prints the same JSON form of both: per sheet its name,
// its header and footer, and per cell with a value its text: formulas without "=", numbers
// as Java prints the double.
import java.io.File;
import java.io.InputStream;
import java.util.Map;
import java.util.TreeMap;
import javax.xml.parsers.SAXParserFactory;

import org.apache.poi.hssf.usermodel.HSSFRichTextString;
import org.apache.poi.hssf.usermodel.HSSFWorkbook;
import org.apache.poi.openxml4j.opc.OPCPackage;
import org.apache.poi.openxml4j.opc.PackageAccess;
import org.apache.poi.ss.usermodel.Cell;
import org.apache.poi.ss.usermodel.CellType;
import org.apache.poi.ss.usermodel.DataFormatter;
import org.apache.poi.ss.usermodel.RichTextString;
import org.apache.poi.ss.usermodel.Row;
import org.apache.poi.ss.usermodel.Sheet;
import org.apache.poi.ss.util.CellReference;
import org.apache.poi.xssf.eventusermodel.ReadOnlySharedStringsTable;
import org.apache.poi.xssf.eventusermodel.XSSFReader;
import org.apache.poi.xssf.eventusermodel.XSSFSheetXMLHandler;
import org.apache.poi.xssf.usermodel.XSSFComment;
import org.xml.sax.InputSource;
import org.xml.sax.XMLReader;

public class TwinPoi {
  static String quote(String s) {
    StringBuilder b = new StringBuilder("\"");
    for (char c : s.toCharArray()) {
      if (c == '"' || c == '\\') b.append('\\').append(c);
      else if (c < 0x20 || c > 0x7E) b.append(String.format("\\u%04x", (int) c));
      else b.append(c);
    }
    return b.append('"').toString();
  }

  // A text that reads as a number is printed as Java prints that number, on both sides.
  static String normal(String text) {
    try {
      return Double.toString(Double.parseDouble(text));
    } catch (NumberFormatException e) {
      return text;
    }
  }

  static final StringBuilder out = new StringBuilder("{\"sheets\":[");
  static boolean firstSheet = true;

  static void sheet(String name, Map<String, String> cells, String header, String footer) {
    out.append(firstSheet ? "" : ",").append("{\"name\":").append(quote(name)).append(",\"header\":")
        .append(quote(header)).append(",\"footer\":").append(quote(footer)).append(",\"cells\":{");
    boolean first = true;
    for (Map.Entry<String, String> e : cells.entrySet()) {
      out.append(first ? "" : ",").append(quote(e.getKey())).append(':').append(quote(normal(e.getValue())));
      first = false;
    }
    out.append("}}");
    firstSheet = false;
  }

  static String parts(String left, String center, String right) {
    return (left.isEmpty() ? "" : "&L" + left) + (center.isEmpty() ? "" : "&C" + center) +
           (right.isEmpty() ? "" : "&R" + right);
  }

  static void readXls(String path) throws Exception {
    try (HSSFWorkbook book = new HSSFWorkbook(new java.io.FileInputStream(path))) {
      for (int s = 0; s < book.getNumberOfSheets(); ++s) {
        Sheet sheet = book.getSheetAt(s);
        Map<String, String> cells = new TreeMap<>();
        for (Row row : sheet)
          for (Cell cell : row) {
            CellType t = cell.getCellType();
            String v = t == CellType.NUMERIC ? Double.toString(cell.getNumericCellValue())
                     : t == CellType.STRING ? cell.getStringCellValue()
                     : t == CellType.FORMULA ? cell.getCellFormula() : null;
            if (v != null) cells.put(new CellReference(cell).formatAsString(), v);
          }
        sheet(sheet.getSheetName(), cells,
              parts(sheet.getHeader().getLeft(), sheet.getHeader().getCenter(), sheet.getHeader().getRight()),
              parts(sheet.getFooter().getLeft(), sheet.getFooter().getCenter(), sheet.getFooter().getRight()));
      }
    }
  }

  static void readXlsx(String path) throws Exception {
    try (OPCPackage pkg = OPCPackage.open(new File(path), PackageAccess.READ)) {
      XSSFReader reader = new XSSFReader(pkg);
      // Plain strings: the rich string type would need the schema classes.
      ReadOnlySharedStringsTable strings = new ReadOnlySharedStringsTable(pkg) {
        @Override
        public RichTextString getItemAt(int idx) {
          return new HSSFRichTextString(getEntryAt(idx));
        }
      };
      XSSFReader.SheetIterator it = (XSSFReader.SheetIterator) reader.getSheetsData();
      while (it.hasNext()) {
        Map<String, String> cells = new TreeMap<>();
        String[] headerFooter = {"", ""};
        XSSFSheetXMLHandler.SheetContentsHandler handler = new XSSFSheetXMLHandler.SheetContentsHandler() {
          public void startRow(int row) {}
          public void endRow(int row) {}
          public void cell(String ref, String value, XSSFComment comment) {
            if (value != null && !value.isEmpty()) cells.put(ref.replace("$", ""), value);
          }
          public void headerFooter(String text, boolean isHeader, String tag) {
            if (tag.startsWith("odd")) headerFooter[isHeader ? 0 : 1] = text;
          }
        };
        try (InputStream in = it.next()) {
          SAXParserFactory factory = SAXParserFactory.newInstance();
          factory.setNamespaceAware(true);
          XMLReader xml = factory.newSAXParser().getXMLReader();
          xml.setContentHandler(new XSSFSheetXMLHandler(null, null, strings, handler, new DataFormatter(), true));
          xml.parse(new InputSource(in));
        }
        sheet(it.getSheetName(), cells, headerFooter[0], headerFooter[1]);
      }
    }
  }

  public static void main(String[] args) throws Exception {
    if (args[0].toLowerCase().endsWith(".xlsx")) readXlsx(args[0]); else readXls(args[0]);
    System.out.println(out.append("]}"));
  }
}
