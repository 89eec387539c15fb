package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Json;
import java.io.File;
import java.nio.file.Files;
import java.nio.file.StandardCopyOption;
import java.util.List;
import java.util.Map;

/**
 * A replica from Java: its sync parameters read and written (every JSON
 * text the natives return read with a strict reader), and the refusals of
 * the upload, acknowledgement and server delta natives, which leave the
 * app's own files alone.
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
    File dir = Files.createTempDirectory("sync").toFile();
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

    // The sync moves refused where there is nothing to move.
    long a = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", pathA, 4326);
    Files.copy(new File(pathA).toPath(), new File(pathB).toPath(), StandardCopyOption.REPLACE_EXISTING);
    long b = Geodatabase.nativeOpen(pathB);
    equal("no local edits yet", false, () -> Geodatabase.nativeHasChanges(a));
    raisesStartingWith("no edits: no delta", "", () -> Geodatabase.nativeCreateDeltaDatabase(a, delta));
    equal("and no file left", false, () -> new File(delta).exists());
    raisesStartingWith("a delta path that names no geodatabase", "",
                       () -> Geodatabase.nativeSyncServerDeltaDatabase(b, new File(dir, "none.geodatabase").getPath()));
    raisesStartingWith("no upload waiting", "", () -> Geodatabase.nativeAcknowledgeUpload(a));
    raisesStartingWith("no upload waiting for any layer", "", () -> Geodatabase.nativeAcknowledgeUploadByIds(a, new int[0]));
    raisesStartingWith("nor for a null list", "", () -> Geodatabase.nativeAcknowledgeUploadByIds(a, null));
    equal("an existing file at the delta path", "kept", () -> {
      try {
        Files.write(new File(delta).toPath(), "the app's own file".getBytes());
        try { Geodatabase.nativeCreateDeltaDatabase(a, delta); } catch (RuntimeException e) { }
        return new String(Files.readAllBytes(new File(delta).toPath())).equals("the app's own file") ? "kept" : "changed";
      } catch (java.io.IOException e) { return e.toString(); }
    });

    Geodatabase.nativeRelease(a);
    Geodatabase.nativeRelease(b);
    for (File f : dir.listFiles()) f.delete();
    dir.delete();
    finish();
  }
}
