package com.kaldo.core.map.internal;

import static com.kaldo.test.Check.*;

import com.kaldo.core.geodatabase.Geodatabase;
import com.kaldo.core.geodatabase.GeodatabaseTest;
import com.kaldo.test.Json;
import java.io.File;
import java.nio.file.Files;
import java.util.List;
import java.util.Map;

/**
 * The internal geodatabase class: handles shared with the public class both
 * ways, the brief sync parameters JSON written and read (strictly parsed),
 * and its sync moves.
 */
public final class GeodatabaseInternalTest {
  @SuppressWarnings("unchecked")
  static Map<String, Object> layer(long h) {
    return (Map<String, Object>) ((List<Object>) Json.object(GeodatabaseInternal.nativeGetSyncParameters(h))
        .get("syncLayers")).get(0);
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    equal("handle 0", true, () -> {
      GeodatabaseInternal.nativeRelease(0);
      GeodatabaseInternal.nativeSetSyncParameters(0, "x");
      GeodatabaseInternal.nativeSyncServerDeltaDatabase(0, "x");
      return GeodatabaseInternal.nativeGetSyncParameters(0) == null && GeodatabaseInternal.nativeGetLayerNames(0) == null;
    });
    File dir = scratchFolder("internal");
    String path = new File(dir, "i.geodatabase").getPath();
    long h = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", path, 4326);
    equal("a handle of the public class", new String[] {"Cities"}, () -> GeodatabaseInternal.nativeGetLayerNames(h));
    equal("brief layer objects", List.of("id", "serverGen", "syncDirection"), () -> List.copyOf(layer(h).keySet()));
    equal("the top-level members of the full form", List.of("replicaID", "replicaServerGen", "replicaClientGen",
          "syncDirection", "syncModel", "syncLayers"),
          () -> List.copyOf(Json.object(GeodatabaseInternal.nativeGetSyncParameters(h)).keySet()));
    long id = (Long) layer(h).get("id");
    String table = GeodatabaseInternal.nativeGetLayerNames(h)[0];

    // The brief reader matches records by name: with no name to give, it
    // stores nothing per layer, and raises nothing.
    String before = GeodatabaseInternal.nativeGetSyncParameters(h);
    GeodatabaseInternal.nativeSetSyncParameters(h, "{\"syncModel\":\"perLayer\",\"syncLayers\":[{\"id\":" + id
        + ",\"serverGen\":9,\"clientGen\":4,\"name\":\"" + table + "\",\"isAttachment\":\"true\",\"syncDirection\":\"none\"}]}");
    equal("members before the direction skipped; a nameless record matches no dataset", before,
          () -> GeodatabaseInternal.nativeGetSyncParameters(h));
    String[][] refused = {
        {"a member after the direction", "{\"syncLayers\":[{\"id\":1,\"serverGen\":2,\"syncDirection\":\"none\",\"x\":1}]}",
         "Invalid JSON."},
        {"a document that is an array", "[]", "Invalid JSON"},
        {"a generation that is a string", "{\"replicaServerGen\":\"5\"}", "Invalid JSON."},
        {"a missing direction", "{\"syncLayers\":[{\"id\":1,\"serverGen\":2}]}", "Invalid JSON."},
    };
    String kept = GeodatabaseInternal.nativeGetSyncParameters(h);
    for (String[] row : refused) {
      raises(row[0], row[2], () -> GeodatabaseInternal.nativeSetSyncParameters(h, row[1]));
      equal(row[0] + ": nothing written", kept, () -> GeodatabaseInternal.nativeGetSyncParameters(h));
    }
    raisesStartingWith("no edits to upload", "The database does not have changes.",
           () -> GeodatabaseInternal.nativeCreateDeltaDatabase(h, new File(dir, "d.geodatabase").getPath()));
    raisesStartingWith("nothing to acknowledge", "", () -> GeodatabaseInternal.nativeAcknowledgeUpload(h));
    raisesStartingWith("a delta that is no geodatabase", "",
                       () -> GeodatabaseInternal.nativeSyncServerDeltaDatabase(h, new File(dir, "none").getPath()));
    Geodatabase.nativeRelease(h);

    // The other way round: a handle of this class in the public class.
    File copy = new File(dir, "plain.geodatabase");
    long made = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Towns"), "", path, 4326);
    Files.copy(new File(path).toPath(), copy.toPath());
    File wal = new File(path + "-wal");
    if (wal.exists()) Files.copy(wal.toPath(), new File(copy.getPath() + "-wal").toPath());
    Geodatabase.nativeRelease(made);
    long opened = GeodatabaseInternal.nativeOpen(copy.getPath());
    equal("opened here, read there", new String[] {"Towns"}, () -> Geodatabase.nativeGetLayerNames(opened));
    equal("a replica", true, () -> Geodatabase.nativeIsSyncEnabled(opened));
    GeodatabaseInternal.nativeRelease(opened);
    raises("released", "Invalid geodatabase handle.", () -> Geodatabase.nativeGetLayerNames(opened));
    String missing = new File(dir, "no/such.geodatabase").getPath();
    raisesHolding("open of a missing folder", () -> GeodatabaseInternal.nativeOpen(missing),
                  "The database file can't be opened.", missing);
    for (File f : dir.listFiles()) f.delete();
    dir.delete();
    finish();
  }
}
