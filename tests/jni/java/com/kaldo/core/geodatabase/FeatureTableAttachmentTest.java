package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Json;
import java.io.File;
import java.nio.file.Files;
import java.util.List;
import java.util.Map;

/**
 * Attachments from Java: files added to a row, their bytes read back,
 * renamed, replaced and deleted, the row's list as JSON (read strictly,
 * names with quotes and control characters whole), and a table without
 * attachments refusing only the add.
 */
public final class FeatureTableAttachmentTest {
  public static String layer(String name, boolean attachments) {
    return GeodatabaseTest.citiesJson(name).replace("\"relationships\":[]",
                                                      "\"relationships\":[],\"hasAttachments\":" + attachments);
  }

  @SuppressWarnings("unchecked")
  static List<Map<String, Object>> infos(long h, long row) {
    return (List<Map<String, Object>>) (List<?>) Json.array(GeodatabaseFeatureTable.nativeQueryAttachmentInfos(h, 0, row));
  }

  static Map<String, Object> info(long h, long row, long id) {
    for (Map<String, Object> info : infos(h, row)) {
      if (Long.valueOf(id).equals(info.get("id"))) return info;
    }
    return null;
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    File dir = scratchFolder("attach");
    File photo = new File(dir, "photo.bin");
    byte[] bytes = new byte[3000];
    for (int i = 0; i < bytes.length; ++i) bytes[i] = (byte) (i * 7);
    Files.write(photo.toPath(), bytes);
    File note = new File(dir, "note.txt");
    Files.write(note.toPath(), "new text".getBytes());

    equal("handle 0", true, () -> GeodatabaseFeatureTable.nativeAddAttachment(0, 0, 1, photo.getPath(), "x", "y") == -1
        && GeodatabaseFeatureTable.nativeQueryAttachmentInfos(0, 0, 1) == null
        && GeodatabaseFeatureTable.nativeRetrieveAttachment(0, 0, 1, 1) == null);

    long h = Geodatabase.nativeCreate(layer("Cities", true), "", new File(dir, "a.geodatabase").getPath(), 4326);
    long row = GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{\"features\":[{\"attributes\":[]}]}")[0];
    equal("no attachments yet", null, () -> GeodatabaseFeatureTable.nativeQueryAttachmentInfos(h, 0, row));
    equal("a null path adds nothing", -1L, () -> GeodatabaseFeatureTable.nativeAddAttachment(h, 0, row, null, "image/png", "a"));
    equal("no such row", -1L, () -> GeodatabaseFeatureTable.nativeAddAttachment(h, 0, 999, photo.getPath(), "x", "a"));
    long first = GeodatabaseFeatureTable.nativeAddAttachment(h, 0, row, photo.getPath(), "image/png", "photo \"1\"\t.png");
    long second = GeodatabaseFeatureTable.nativeAddAttachment(h, 0, row, new File(dir, "missing").getPath(), null, null);
    equal("ids of the row's last attachment", true, () -> first != -1 && second != -1 && first != second);
    equal("the bytes back", bytes, () -> GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, row, first));
    equal("a missing file: an empty attachment, no bytes", null,
          () -> GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, row, second));
    equal("an unknown attachment", null, () -> GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, row, 12345));

    String text = GeodatabaseFeatureTable.nativeQueryAttachmentInfos(h, 0, row);
    equal("two objects, separated by a comma and a blank", true, () -> text.startsWith("[{\"id\" : ") && text.contains("}, {"));
    equal("the list", List.of(List.of(first, "image/png", 3000L, "photo \"1\"\t.png"), List.of(second, "", 0L, "")), () -> {
      List<Object> rows = new java.util.ArrayList<>();
      for (Map<String, Object> info : infos(h, row)) {
        rows.add(List.of(info.get("id"), info.get("contentType"), info.get("size"), info.get("name")));
      }
      return rows;
    });

    GeodatabaseFeatureTable.nativeUpdateAttachment(h, 0, row, first, null, null, "renamed");
    equal("a new name alone keeps type and data", List.of("renamed", "image/png", 3000L),
          () -> List.of(info(h, row, first).get("name"), info(h, row, first).get("contentType"), info(h, row, first).get("size")));
    equal("and the bytes", bytes, () -> GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, row, first));
    GeodatabaseFeatureTable.nativeUpdateAttachment(h, 0, row, first, note.getPath(), "text/plain", null);
    equal("new data and type", "new text", () -> new String(GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, row, first)));
    GeodatabaseFeatureTable.nativeUpdateAttachment(h, 0, row, 12345, note.getPath(), "text/plain", "x");
    GeodatabaseFeatureTable.nativeDeleteAttachment(h, 0, row, 12345);
    equal("an unknown attachment changes nothing", 2, () -> infos(h, row).size());
    GeodatabaseFeatureTable.nativeDeleteAttachment(h, 0, row, second);
    equal("deleted", List.of(first), () -> List.of(infos(h, row).get(0).get("id")));
    equal("the file is the app's own and stays", true, () -> photo.exists() && note.exists());
    Geodatabase.nativeRelease(h);

    long plain = Geodatabase.nativeCreate(layer("Plain", false), "", new File(dir, "b.geodatabase").getPath(), 4326);
    long p = GeodatabaseFeatureTable.nativeAddFeature(plain, 0, "{\"features\":[{\"attributes\":[]}]}")[0];
    raises("a table without attachments refuses an add", "Table does not support attachments.",
           () -> GeodatabaseFeatureTable.nativeAddAttachment(plain, 0, p, photo.getPath(), "x", "y"));
    equal("and the others do nothing, quietly", true, () -> {
      GeodatabaseFeatureTable.nativeUpdateAttachment(plain, 0, p, 1, photo.getPath(), "x", "y");
      GeodatabaseFeatureTable.nativeDeleteAttachment(plain, 0, p, 1);
      return GeodatabaseFeatureTable.nativeRetrieveAttachment(plain, 0, p, 1) == null;
    });
    Geodatabase.nativeRelease(plain);
    for (File f : dir.listFiles()) f.delete();
    dir.delete();
    finish();
  }
}
