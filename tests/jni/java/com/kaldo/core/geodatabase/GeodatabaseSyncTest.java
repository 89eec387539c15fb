package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;
import com.kaldo.test.Json;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.Map;

/**
 * A replica synchronised from Java: its sync parameters read and written,
 * local edits written into an upload delta and acknowledged, and the delta
 * applied to a second copy of the replica (the test's "service" stamps the
 * upload and hands it back as its delta), with the failed rows as JSON.
 * Every JSON text the natives return is read with a strict reader.
 */
public final class GeodatabaseSyncTest {
  static final String NIL = "{00000000-0000-0000-0000-000000000000}";

  static Map<String, Object> params(long h) {
    return Json.object(Geodatabase.nativeGetSyncParameters(h));
  }

  @SuppressWarnings("unchecked")
  static Map<String, Object> layer(long h, int i) {
    return (Map<String, Object>) ((List<Object>) params(h).get("syncLayers")).get(i);
  }

  static String layerJson(String before, String after) {
    return "{\"syncModel\":\"perLayer\",\"syncLayers\":[{" + before + "}" + after + "]}";
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    File dir = scratchFolder("sync");
    String pathA = new File(dir, "a.geodatabase").getPath();
    String pathB = new File(dir, "b.geodatabase").getPath();
    String pathC = new File(dir, "c.geodatabase").getPath();
    String delta = new File(dir, "up.geodatabase").getPath();

    // Handle 0: the defaults, nothing raised.
    equal("handle 0", true, () -> {
      Geodatabase.nativeSetSyncParameters(0, "not even JSON");
      Geodatabase.nativeCreateDeltaDatabase(0, delta);
      Geodatabase.nativeAcknowledgeUpload(0);
      Geodatabase.nativeAcknowledgeUploadByIds(0, new int[] {1});
      return Geodatabase.nativeGetSyncParameters(0) == null && Geodatabase.nativeSyncServerDeltaDatabase(0, delta) == null
          && !Geodatabase.nativeIsSyncEnabled(0) && !Geodatabase.nativeHasChanges(0);
    });

    // The parameters of a new replica, one object per dataset.
    long c = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", pathC, 4326);
    equal("a created geodatabase is a replica", true, () -> Geodatabase.nativeIsSyncEnabled(c));
    Map<String, Object> p = params(c);
    equal("members in order", List.of("replicaID", "replicaServerGen", "replicaClientGen", "syncDirection", "syncModel",
                                      "syncLayers"), () -> List.copyOf(p.keySet()));
    equal("a replica id", false, () -> NIL.equals(p.get("replicaID")));
    equal("GUID text", true, () -> ((String) p.get("replicaID")).matches("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}"));
    equal("per layer", "perLayer", () -> p.get("syncModel"));
    equal("layer members in order", List.of("id", "serverGen", "clientGen", "syncDirection", "name", "isAttachment"),
          () -> List.copyOf(layer(c, 0).keySet()));
    equal("the layer", List.of("bidirectional", "false"),
          () -> List.of(layer(c, 0).get("syncDirection"), layer(c, 0).get("isAttachment")));
    String table = (String) layer(c, 0).get("name");
    long layerId = (Long) layer(c, 0).get("id");
    // The created layer's dataset carries the layer's own id, so its edits
    // count as changes and can be sent.
    equal("the dataset has the layer's id", 0L, () -> layerId);
    equal("no local edits in a new geodatabase", false, () -> Geodatabase.nativeHasChanges(c));
    GeodatabaseFeatureTable.nativeAddFeature(c, 0, "{\"features\":[{\"attributes\":[{\"n\":\"NAME\",\"v\":\"x\",\"t\":0}]}]}");
    equal("its edits are changes", true, () -> Geodatabase.nativeHasChanges(c));
    String deltaC = new File(dir, "c-up.geodatabase").getPath();
    Geodatabase.nativeCreateDeltaDatabase(c, deltaC);
    equal("and go into a delta", true, () -> new File(deltaC).length() > 0);

    // Written back: the per-layer record matched by name and id.
    Geodatabase.nativeSetSyncParameters(c, "{\"replicaID\":\"" + p.get("replicaID") + "\",\"unknown\":{\"a\":[1,2]},"
        + "\"syncModel\":\"perLayer\",\"syncLayers\":[{\"id\":" + layerId + ",\"x\":[true],\"serverGen\":17,\"clientGen\":5000000000,"
        + "\"syncDirection\":\"download\",\"name\":\"" + table + "\",\"isAttachment\":\"false\",\"after\":null}]}");
    equal("a layer's generations and direction stored", List.of(17L, 5000000000L, "download"),
          () -> List.of(layer(c, 0).get("serverGen"), layer(c, 0).get("clientGen"), layer(c, 0).get("syncDirection")));
    equal("a direction outside the tokens reads as none", "none", () -> {
      Geodatabase.nativeSetSyncParameters(c, layerJson("\"id\":" + layerId + ",\"serverGen\":17,\"clientGen\":1,\"syncDirection\":"
          + "\"Upload\",\"name\":\"" + table + "\",\"isAttachment\":\"false\"", ""));
      return layer(c, 0).get("syncDirection");
    });
    equal("a document without replica id keeps the replica's", p.get("replicaID"), () -> params(c).get("replicaID"));
    equal("and the replica stays one", true, () -> Geodatabase.nativeIsSyncEnabled(c));
    String lower = ((String) p.get("replicaID")).toLowerCase().replace("{", "").replace("}", "").replace("-", "");
    equal("a lower-case id without braces or hyphens gives the same bytes", p.get("replicaID"), () -> {
      Geodatabase.nativeSetSyncParameters(c, "{\"replicaID\":\"" + lower + "\"}");
      return params(c).get("replicaID");
    });

    String good = "\"id\":" + layerId + ",\"serverGen\":1,\"clientGen\":1,\"syncDirection\":\"upload\",\"name\":\"" + table
        + "\",\"isAttachment\":\"false\"";
    String[][] refused = {
        {"an array", "[]", "Invalid JSON."},
        {"a number", "5", "Invalid JSON."},
        {"a fraction for a generation", "{\"replicaServerGen\":5.0}", "Invalid JSON."},
        {"a direction that is no string", "{\"syncDirection\":1}", "Invalid JSON."},
        {"layers that are no array", "{\"syncLayers\":{}}", "Invalid JSON."},
        {"a boolean attachment flag", layerJson(good.replace("\"false\"", "true"), ""), "Invalid JSON."},
        {"a name before the id", layerJson("\"name\":\"" + table + "\"," + good.replace(",\"name\":\"" + table + "\"", ""), ""),
         "Invalid JSON."},
        {"a missing member", layerJson(good.replace(",\"isAttachment\":\"false\"", ""), ""), "Invalid JSON."},
        {"a good layer then a bad one", layerJson(good, ",{\"id\":\"0\"}"), "Invalid JSON."},
        {"an empty replica id", "{\"replicaID\":\"\"}", "invalid uuid string"},
        {"a hyphen after byte 4 but not 6", "{\"replicaID\":\"{12345678-12341234-1234-123456789abc}\"}",
         "invalid uuid string"},
    };
    for (String[] row : refused) {
      raises(row[0], row[2], () -> Geodatabase.nativeSetSyncParameters(c, row[1]));
      equal(row[0] + ": nothing stored", List.of(1L, "none"),
            () -> List.of(layer(c, 0).get("clientGen"), layer(c, 0).get("syncDirection")));
    }
    raisesStartingWith("text that is not JSON", "", () -> Geodatabase.nativeSetSyncParameters(c, "{\"replicaID\""));
    Geodatabase.nativeRelease(c);

    // Round trip. Two copies of one replica, as two devices hold them, with
    // the layer id a service's replica gives its dataset (a created
    // geodatabase is a temporary file, so it is copied while open, with its
    // write-ahead log).
    String pathT = new File(dir, "t.geodatabase").getPath();
    long t = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", pathT, 4326);
    for (String to : new String[] {pathA, pathB}) {
      for (String suffix : new String[] {"", "-wal"}) {
        File from = new File(pathT + suffix);
        if (from.exists()) Files.copy(from.toPath(), new File(to + suffix).toPath(), StandardCopyOption.REPLACE_EXISTING);
      }
    }
    Geodatabase.nativeRelease(t);
    Engine.setReplicaLayerId(pathA, table, 3);
    Engine.setReplicaLayerId(pathB, table, 3);
    long a = Geodatabase.nativeOpen(pathA);
    long b = Geodatabase.nativeOpen(pathB);
    equal("the service's layer id", 3L, () -> layer(a, 0).get("id"));
    equal("no local edits yet", false, () -> Geodatabase.nativeHasChanges(a));
    raisesStartingWith("no edits: no delta", "", () -> Geodatabase.nativeCreateDeltaDatabase(a, delta));
    equal("and no file left", false, () -> new File(delta).exists());
    long[] added = GeodatabaseFeatureTable.nativeAddFeature(a, 0, "{\"features\":["
        + "{\"attributes\":[{\"n\":\"NAME\",\"v\":\"Quote \\\" back \\\\ tab\\t\",\"t\":0},{\"n\":\"POP\",\"v\":\"1\",\"t\":1}]},"
        + "{\"attributes\":[{\"n\":\"NAME\",\"v\":\"second\",\"t\":0},{\"n\":\"POP\",\"v\":\"2\",\"t\":1}]}]}");
    equal("local edits", true, () -> Geodatabase.nativeHasChanges(a));
    Geodatabase.nativeCreateDeltaDatabase(a, delta);
    equal("the delta made", true, () -> new File(delta).length() > 0);
    byte[] upload = Files.readAllBytes(new File(delta).toPath());
    raisesStartingWith("an existing delta path", "", () -> Geodatabase.nativeCreateDeltaDatabase(a, delta));
    equal("the existing file left as it was", true, () -> {
      try { return java.util.Arrays.equals(upload, Files.readAllBytes(new File(delta).toPath())); }
      catch (java.io.IOException e) { return false; }
    });
    Geodatabase.nativeAcknowledgeUpload(a);
    raisesStartingWith("nothing left to acknowledge", "", () -> Geodatabase.nativeAcknowledgeUpload(a));

    // The service takes the upload and hands it back as its delta for B.
    Engine.sql(delta, "update GDB_DataChanges set ServerGen = '7'");
    Engine.sql(delta, "update GDB_DataChangesDatasets set ServerGen = '5'");
    equal("applied with no failures", List.of(), () -> Json.array(Geodatabase.nativeSyncServerDeltaDatabase(b, delta)));
    equal("B holds A's rows", 2L, () -> GeodatabaseFeatureTable.nativeGetRowCount(b, 0));
    equal("the texts arrive whole", 1, () -> com.kaldo.core.internal.util.LocalGDBUtil.nativeQueryIds(
        b, 0, "{\"where\":\"NAME = 'Quote \\\" back \\\\ tab\\t'\"}").length);
    equal("rows from the service are no local edits", false, () -> Geodatabase.nativeHasChanges(b));
    equal("B's layer at the service's generation", 5L, () -> layer(b, 0).get("serverGen"));

    // A conflicting edit in B is protected and reported.
    long[] bIds = com.kaldo.core.internal.util.LocalGDBUtil.nativeQueryIds(b, 0, "{\"where\":\"POP = 1\"}");
    equal("B's copy of the first row", 1, () -> bIds.length);
    String update = "{\"features\":[{\"attributes\":[{\"n\":\"POP\",\"v\":\"%d\",\"t\":1}]}]}";
    GeodatabaseFeatureTable.nativeUpdateAttributes(a, 0, added[0], String.format(update, 10));
    GeodatabaseFeatureTable.nativeUpdateAttributes(a, 0, added[1], String.format(update, 20));
    GeodatabaseFeatureTable.nativeUpdateAttributes(b, 0, bIds[0], String.format(update, 99));
    String delta2 = new File(dir, "up2.geodatabase").getPath();
    Geodatabase.nativeCreateDeltaDatabase(a, delta2);
    Geodatabase.nativeAcknowledgeUploadByIds(a, new int[] {3});
    Engine.sql(delta2, "update GDB_DataChanges set ServerGen = '8'");
    Engine.sql(delta2, "update GDB_DataChangesDatasets set ServerGen = '6'");
    List<Object> results = Json.array(Geodatabase.nativeSyncServerDeltaDatabase(b, delta2));
    equal("one failed row", 1, () -> results.size());
    @SuppressWarnings("unchecked")
    Map<String, Object> failed = (Map<String, Object>) results.get(0);
    equal("its members in order", List.of("changeType", "layerId", "tableName", "objectId", "globalId", "error"),
          () -> List.copyOf(failed.keySet()));
    equal("an update of B's row, with the replica's layer id", List.of(2L, 3L, table, bIds[0]),
          () -> List.of(failed.get("changeType"), failed.get("layerId"), failed.get("tableName"), failed.get("objectId")));
    @SuppressWarnings("unchecked")
    Map<String, Object> error = (Map<String, Object>) failed.get("error");
    equal("error code 95 with its text", List.of(List.of("code", "description"), 95L, true),
          () -> List.of(List.copyOf(error.keySet()), error.get("code"), error.get("description") instanceof String));
    equal("the other row arrived", 1, () -> com.kaldo.core.internal.util.LocalGDBUtil.nativeQueryIds(
        b, 0, "{\"where\":\"POP = 20\"}").length);
    equal("B's own edit kept", 1, () -> com.kaldo.core.internal.util.LocalGDBUtil.nativeQueryIds(
        b, 0, "{\"where\":\"POP = 99\"}").length);
    raisesStartingWith("a delta path that names no geodatabase", "",
                       () -> Geodatabase.nativeSyncServerDeltaDatabase(b, new File(dir, "none.geodatabase").getPath()));
    raisesStartingWith("no upload waiting", "", () -> Geodatabase.nativeAcknowledgeUpload(a));
    raisesStartingWith("nor for a null list", "", () -> Geodatabase.nativeAcknowledgeUploadByIds(a, null));
    Geodatabase.nativeRelease(a);
    Geodatabase.nativeRelease(b);
    for (File f : dir.listFiles()) f.delete();
    dir.delete();
    finish();
  }
}
