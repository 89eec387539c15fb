package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Json;
import java.io.File;
import java.nio.file.Files;
import java.util.List;
import java.util.Map;

/**
 * A feature service table from Java: the service's features and attachments
 * imported from files (a failed import keeps nothing), local edits uploaded
 * the way the Java side does it (start, attachment edits as JSON read
 * strictly, the service's answer acknowledged: ids replaced, pending rows
 * kept), the table emptied with and without its edits.
 */
public final class FeatureServiceTableTest {
  static File dir;

  static String file(String name, String text) throws Exception {
    File f = new File(dir, name);
    Files.write(f.toPath(), text.getBytes("UTF-8"));
    return f.getPath();
  }

  static long rows(long h) {
    return GeodatabaseFeatureTable.nativeGetRowCount(h, 0);
  }

  static String name(long h, long id) {
    String attributes = GeodatabaseFeatureTable.nativeGetAttributes(h, 0, id);
    if (attributes == null) return null;
    for (Object o : Json.array(attributes)) {
      @SuppressWarnings("unchecked")
      Map<String, Object> a = (Map<String, Object>) o;
      if ("NAME".equals(a.get("n"))) return (String) a.get("v");
    }
    return null;
  }

  @SuppressWarnings("unchecked")
  static List<Object> attachmentEntries(String json) {
    Map<String, Object> top = Json.object(json);
    equal("one member", List.of("attachmentattributes"), () -> List.copyOf(top.keySet()));
    return (List<Object>) top.get("attachmentattributes");
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    dir = scratchFolder("service");
    String features = file("features.json", "{\"features\":["
        + "{\"attributes\":{\"OBJECTID\":10,\"NAME\":\"ten\"},\"geometry\":{\"x\":1,\"y\":2}},"
        + "{\"attributes\":{\"OBJECTID\":11,\"NAME\":\"eleven\"},\"geometry\":{\"x\":3,\"y\":4}},"
        + "{\"attributes\":{\"OBJECTID\":12,\"NAME\":\"twelve\"},\"geometry\":null}],"
        + "\"spatialReference\":{\"wkid\":4326}}");
    String broken = file("broken.json", "{\"features\":["
        + "{\"attributes\":{\"OBJECTID\":20,\"NAME\":\"kept?\"}},"
        + "{\"attributes\":{\"OBJECTID\":21,\"NAME\":\"no\"}}, {\"attributes\":");
    String missing = new File(dir, "missing.json").getPath();

    // Handle 0 and layers that are none: defaults, nothing raised.
    equal("handle 0", true, () -> {
      GeodatabaseFeatureServiceTable.nativeAcknowledgeServiceFeatureEdits(0, 0, 1, new long[] {1}, new long[] {1, 2}, null);
      GeodatabaseFeatureServiceTable.nativeDeleteAllRows(0, 0, true);
      GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(0, 0, missing, true);
      GeodatabaseFeatureServiceTable.nativeImportAttachmentInfosByFilePath(0, 0, 1, missing);
      GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(0, 0, 1, 1, missing);
      return GeodatabaseFeatureServiceTable.nativeStartUploadFeatures(0, 0) == -1
          && GeodatabaseFeatureServiceTable.nativeStartUploadAttachments(0, 0) == -1
          && GeodatabaseFeatureServiceTable.nativeGetInsertedAttachmentJSONMap(0, 0) == null
          && !GeodatabaseFeatureServiceTable.nativeFeatureHasNoAttachments(0, 0, 1);
    });
    long h = Geodatabase.nativeCreate(FeatureTableAttachmentTest.layer("Cities", true), "",
                                      new File(dir, "s.geodatabase").getPath(), 4326);
    equal("a layer id of no layer", true, () -> {
      GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(h, 7, missing, true);
      GeodatabaseFeatureServiceTable.nativeAcknowledgeServiceFeatureEdits(h, 7, 1, null, null, null);
      GeodatabaseFeatureServiceTable.nativeDeleteAllRows(h, 7, true);
      return GeodatabaseFeatureServiceTable.nativeStartUploadFeatures(h, 7) == -1
          && GeodatabaseFeatureServiceTable.nativeStartUploadAttachments(h, 7) == -1
          && GeodatabaseFeatureServiceTable.nativeGetDeletedAttachmentJSONMap(h, 7) == null
          && !GeodatabaseFeatureServiceTable.nativeFeatureHasNoAttachments(h, 7, 1);
    });

    // Imports: refusals leave the table as it was.
    raises("a features file that does not exist", "Unable to open JSON file.",
           () -> GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(h, 0, missing, false));
    raises("a null features path", "Unable to open JSON file.",
           () -> GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(h, 0, null, false));
    raisesStartingWith("a features file broken half way", "",
                       () -> GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(h, 0, broken, false));
    equal("none of it kept", 0L, () -> rows(h));
    GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(h, 0, features, false);
    equal("three features imported", 3L, () -> rows(h));
    equal("with their ids and values", List.of("ten", "eleven", "twelve"),
          () -> java.util.Arrays.asList(name(h, 10), name(h, 11), name(h, 12)));
    equal("imports are no local edits", false, () -> Geodatabase.nativeHasChanges(h));

    // Replacing unedited rows: a locally edited row is kept.
    GeodatabaseFeatureTable.nativeUpdateAttributes(h, 0, 11, "{\"features\":[{\"attributes\":"
        + "[{\"n\":\"NAME\",\"v\":\"edited here\",\"t\":0}]}]}");
    GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(h, 0, file("again.json", "{\"features\":["
        + "{\"attributes\":{\"OBJECTID\":10,\"NAME\":\"ten again\"}},"
        + "{\"attributes\":{\"OBJECTID\":11,\"NAME\":\"eleven again\"}}]}"), true);
    equal("the unedited row replaced, the edited one kept", List.of("ten again", "edited here"),
          () -> List.of(name(h, 10), name(h, 11)));
    equal("still three rows", 3L, () -> rows(h));

    // Attachment infos and data of the service.
    raises("attachment infos from a missing file", "Unable to open JSON file.",
           () -> GeodatabaseFeatureServiceTable.nativeImportAttachmentInfosByFilePath(h, 0, 10, missing));
    GeodatabaseFeatureServiceTable.nativeImportAttachmentInfosByFilePath(h, 0, 10, file("infos.json",
        "{\"attachmentInfos\":[{\"id\":5,\"name\":\"a \\\"photo\\\".jpg\",\"contentType\":\"image/jpeg\",\"size\":4}]}"));
    GeodatabaseFeatureServiceTable.nativeImportAttachmentInfosByFilePath(h, 0, 12, file("none.json",
        "{\"attachmentInfos\":[]}"));
    equal("a row marked as having none", true, () -> GeodatabaseFeatureServiceTable.nativeFeatureHasNoAttachments(h, 0, 12));
    equal("a row with one", false, () -> GeodatabaseFeatureServiceTable.nativeFeatureHasNoAttachments(h, 0, 10));
    equal("a row that does not exist", false, () -> GeodatabaseFeatureServiceTable.nativeFeatureHasNoAttachments(h, 0, 999));
    String data = file("data.bin", "\u0001\u0002\u0003\u0004");
    GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(h, 0, 10, 5, null);
    equal("a null path stores nothing", null, () -> GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, 10, 5));
    raises("an attachment file that cannot be opened", "Unable to open attachment file.",
           () -> GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(h, 0, 10, 5, missing));
    raises("an attachment the row does not have", "Attachment not found.",
           () -> GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(h, 0, 10, 6, data));
    raises("a row that does not exist", "Row not found.",
           () -> GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(h, 0, 999, 5, data));
    GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(h, 0, 10, 5, data);
    equal("the service's bytes stored", new byte[] {1, 2, 3, 4},
          () -> GeodatabaseFeatureTable.nativeRetrieveAttachment(h, 0, 10, 5));

    // Upload: local edits since the last upload, then the service's answer.
    equal("no attachment edits yet", List.of(),
          () -> attachmentEntries(GeodatabaseFeatureServiceTable.nativeGetInsertedAttachmentJSONMap(h, 0)));
    long[] added = GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{\"features\":["
        + "{\"attributes\":[{\"n\":\"NAME\",\"v\":\"new one\",\"t\":0}]},"
        + "{\"attributes\":[{\"n\":\"NAME\",\"v\":\"new two\",\"t\":0}]}]}");
    File photo = new File(file("photo.bin", "jpeg bytes"));
    String[] attachmentNames = {"first \"quoted\".jpg", "back\\slash\t.png", "third"};
    for (String n : attachmentNames) GeodatabaseFeatureTable.nativeAddAttachment(h, 0, added[0], photo.getPath(), "image/jpeg", n);
    String inserted = GeodatabaseFeatureServiceTable.nativeGetInsertedAttachmentJSONMap(h, 0);
    equal("three entries, separated by a comma and a blank", true,
          () -> inserted.startsWith("{\"attachmentattributes\":[{\"attachment\":[") && inserted.endsWith("]}]}")
              && inserted.split("\\]\\}, \\{\"attachment\":", -1).length == 3);
    equal("each entry an attribute array with the escaped name", List.of(attachmentNames), () -> {
      List<Object> names = new java.util.ArrayList<>();
      for (Object entry : attachmentEntries(inserted)) {
        @SuppressWarnings("unchecked")
        List<Object> attributes = (List<Object>) ((Map<String, Object>) entry).get("attachment");
        for (Object o : attributes) {
          @SuppressWarnings("unchecked")
          Map<String, Object> a = (Map<String, Object>) o;
          if ("ATT_NAME".equalsIgnoreCase((String) a.get("n"))) names.add(a.get("v"));
        }
      }
      return names;
    });
    equal("no updated or deleted attachments", List.of(List.of(), List.of()),
          () -> List.of(attachmentEntries(GeodatabaseFeatureServiceTable.nativeGetUpdatedAttachmentJSONMap(h, 0)),
                        attachmentEntries(GeodatabaseFeatureServiceTable.nativeGetDeletedAttachmentJSONMap(h, 0))));
    equal("local edits", true, () -> Geodatabase.nativeHasChanges(h));

    long moment = GeodatabaseFeatureServiceTable.nativeStartUploadFeatures(h, 0);
    equal("an upload moment", true, () -> moment > 0);
    long attachmentMoment = GeodatabaseFeatureServiceTable.nativeStartUploadAttachments(h, 0);
    equal("an attachment upload moment", true, () -> attachmentMoment > 0);
    raises("local and service ids of different lengths", "Mismatch between local and remote OIDs",
           () -> GeodatabaseFeatureServiceTable.nativeAcknowledgeServiceFeatureEdits(h, 0, moment,
               new long[] {added[0], added[1]}, new long[] {700, 701, 702}, null));
    equal("nothing acknowledged", List.of("new one", "new two"), () -> List.of(name(h, added[0]), name(h, added[1])));
    GeodatabaseFeatureServiceTable.nativeAcknowledgeServiceFeatureEdits(h, 0, moment, new long[] {added[0]},
                                                                       new long[] {700}, new long[] {added[1]});
    equal("the service's id replaces the local one", java.util.Arrays.asList("new one", null),
          () -> java.util.Arrays.asList(name(h, 700), name(h, added[0])));
    equal("the pending row is still a local edit", true,
          () -> GeodatabaseFeatureTable.nativeGetInsertedRows(h, 0, false).contains("new two")
              && !GeodatabaseFeatureTable.nativeGetInsertedRows(h, 0, false).contains("new one"));
    GeodatabaseFeatureServiceTable.nativeAcknowledgeServiceAttachmentEdits(h, 0, attachmentMoment, null, null, null);
    equal("acknowledged attachments are no longer sent", List.of(),
          () -> attachmentEntries(GeodatabaseFeatureServiceTable.nativeGetInsertedAttachmentJSONMap(h, 0)));

    // Emptying: without the edits only the rows without local edits go
    // (the acknowledged ones among them); the pending row stays.
    GeodatabaseFeatureServiceTable.nativeDeleteAllRows(h, 0, false);
    equal("only the pending row kept", java.util.Arrays.asList(null, null, null, "new two"),
          () -> java.util.Arrays.asList(name(h, 11), name(h, 12), name(h, 700), name(h, added[1])));
    GeodatabaseFeatureServiceTable.nativeDeleteAllRows(h, 0, true);
    equal("all rows gone", 0L, () -> rows(h));

    // A table without attachments refuses the attachment natives.
    long plain = Geodatabase.nativeCreate(FeatureTableAttachmentTest.layer("Plain", false), "",
                                          new File(dir, "p.geodatabase").getPath(), 4326);
    raises("attachment edits of a table without attachments", "Attachments are not enabled for this data source.",
           () -> GeodatabaseFeatureServiceTable.nativeGetInsertedAttachmentJSONMap(plain, 0));
    Geodatabase.nativeRelease(plain);
    Geodatabase.nativeRelease(h);
    finish();
  }
}
