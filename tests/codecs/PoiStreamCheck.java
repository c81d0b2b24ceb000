// Reads a compound file with Apache POI's POIFS and compares its streams with expected bytes.
// usage: java -cp poi.jar:... PoiStreamCheck.java FILE [NAME EXPECTED_BYTES_FILE]...
// Prints the root's entry names, then "NAME equal" or "NAME differs" per stream.
import java.io.File;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.apache.poi.poifs.filesystem.DirectoryNode;
import org.apache.poi.poifs.filesystem.DocumentInputStream;
import org.apache.poi.poifs.filesystem.Entry;
import org.apache.poi.poifs.filesystem.POIFSFileSystem;

public class PoiStreamCheck {
  public static void main(String[] args) throws Exception {
    try (POIFSFileSystem fs = new POIFSFileSystem(new File(args[0]), true)) {
      DirectoryNode root = fs.getRoot();
      List<String> names = new ArrayList<>();
      for (Entry e : root) names.add(e.getName());
      System.out.println("entries " + names);
      for (int i = 1; i + 1 < args.length; i += 2) {
        byte[] want = Files.readAllBytes(Paths.get(args[i + 1]));
        byte[] got;
        try (DocumentInputStream in = root.createDocumentInputStream(args[i])) {
          got = in.readAllBytes();
        }
        System.out.println(args[i] + (Arrays.equals(got, want) ? " equal" : " differs"));
      }
    }
  }
}
