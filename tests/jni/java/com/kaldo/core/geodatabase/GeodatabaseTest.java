package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import java.io.File;
import java.nio.file.Files;

/**
 * Geodatabases opened, created and released from Java, their layers listed,
 * and the handle of a failed open or create (-1) refused like any handle
 * that is not live.
 */
public final class GeodatabaseTest {
  /** A point layer with the fields the query tests use. */
  public static String citiesJson(String name) {
    return "{\"id\":0,\"name\":\"" + name + "\",\"type\":\"Feature Layer\",\"geometryType\":\"kaldoGeometryPoint\","
        + "\"objectIdField\":\"OBJECTID\",\"globalIdField\":\"GlobalID\",\"capabilities\":\"Create,Delete,Query,Update,Editing\","
        + "\"extent\":{\"xmin\":-10,\"ymin\":-5,\"xmax\":10,\"ymax\":5,\"spatialReference\":{\"wkid\":4326}},"
        + "\"drawingInfo\":{\"renderer\":{\"type\":\"simple\",\"symbol\":{\"type\":\"kaldoSMS\","
        + "\"style\":\"kaldoSMSCircle\",\"color\":[255,0,0,255],\"size\":8}}},"
        + "\"fields\":["
        + "{\"name\":\"OBJECTID\",\"type\":\"kaldoFieldTypeOID\",\"editable\":false,\"nullable\":false},"
        + "{\"name\":\"GlobalID\",\"type\":\"kaldoFieldTypeGlobalID\",\"editable\":false,\"nullable\":false,\"length\":38},"
        + "{\"name\":\"NAME\",\"type\":\"kaldoFieldTypeString\",\"length\":50,\"editable\":true,\"nullable\":true},"
        + "{\"name\":\"STATE\",\"type\":\"kaldoFieldTypeString\",\"length\":2,\"editable\":true,\"nullable\":true},"
        + "{\"name\":\"POP\",\"type\":\"kaldoFieldTypeInteger\",\"editable\":true,\"nullable\":true},"
        + "{\"name\":\"DAY\",\"type\":\"kaldoFieldTypeDate\",\"editable\":true,\"nullable\":true},"
        + "{\"name\":\"Shape\",\"type\":\"kaldoFieldTypeGeometry\",\"editable\":true}],"
        + "\"relationships\":[]}";
  }

  private static byte[] readAll(File file) {
    try {
      return Files.readAllBytes(file.toPath());
    } catch (java.io.IOException e) {
      return new byte[0];
    }
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    File dir = scratchFolder("gdb");
    String path = new File(dir, "cities.geodatabase").getPath();

    // Handle 0: the defaults, nothing raised.
    equal("release of 0", true, () -> Geodatabase.nativeRelease(0));
    equal("layer id of 0", -1, () -> Geodatabase.nativeGetLayerId(0, 0));
    equal("table index of 0", -1, () -> Geodatabase.nativeGetTableIndex(0, 0));
    equal("table valid of 0", false, () -> Geodatabase.nativeCheckTableValid(0, 0));
    equal("layer ids of 0", null, () -> Geodatabase.nativeGetLayerIds(0));
    equal("layer names of 0", null, () -> Geodatabase.nativeGetLayerNames(0));
    equal("service URL of 0", null, () -> Geodatabase.nativeGetServiceURL(0));
    equal("temp folder set and cleared", true, () -> {
      Geodatabase.nativeSetTempDir(dir.getPath());
      Geodatabase.nativeSetTempDir(null);
      return true;
    });

    long h = Geodatabase.nativeCreate(citiesJson("Cities"), "https://example.invalid/rest/FeatureServer", path, 4326);
    equal("created", true, () -> h != 0 && h != -1);
    equal("layer ids", new int[] {0}, () -> Geodatabase.nativeGetLayerIds(h));
    equal("layer names", new String[] {"Cities"}, () -> Geodatabase.nativeGetLayerNames(h));
    equal("layer id at 0", 0, () -> Geodatabase.nativeGetLayerId(h, 0));
    equal("layer id at -1", -1, () -> Geodatabase.nativeGetLayerId(h, -1));
    equal("layer id past the end", -1, () -> Geodatabase.nativeGetLayerId(h, 1));
    equal("table index of layer 0", 0, () -> Geodatabase.nativeGetTableIndex(h, 0));
    equal("table index of an unknown id", -1, () -> Geodatabase.nativeGetTableIndex(h, 5));
    equal("layer 0 valid", true, () -> Geodatabase.nativeCheckTableValid(h, 0));
    equal("unknown id not valid", false, () -> Geodatabase.nativeCheckTableValid(h, 5));
    equal("the local replica records no service URL", null, () -> Geodatabase.nativeGetServiceURL(h));

    long second = Geodatabase.nativeOpen(path);
    equal("the same file opened again", new String[] {"Cities"}, () -> Geodatabase.nativeGetLayerNames(second));
    equal("release of the only handle of its cache", true, () -> Geodatabase.nativeRelease(second));
    equal("release of the first", true, () -> Geodatabase.nativeRelease(h));
    raises("a released handle", "Invalid geodatabase handle.", () -> Geodatabase.nativeGetLayerIds(h));
    raises("released twice", "Invalid geodatabase handle.", () -> Geodatabase.nativeRelease(h));
    raises("a made-up handle", "Invalid geodatabase handle.", () -> Geodatabase.nativeGetLayerNames(12345));

    // The created file outlives every handle of it, as after a restart.
    equal("the created file stays once released", true, () -> new File(path).isFile());
    long reopened = Geodatabase.nativeOpen(path);
    equal("the created file opened again", new String[] {"Cities"}, () -> Geodatabase.nativeGetLayerNames(reopened));
    equal("its replica kept", true, () -> Geodatabase.nativeIsSyncEnabled(reopened));
    equal("release of the reopened handle", true, () -> Geodatabase.nativeRelease(reopened));

    // A failed open or create raises; its -1 is then refused.
    File text = new File(dir, "not.geodatabase");
    Files.write(text.toPath(), "not a database at all, just text".getBytes());
    raisesStartingWith("open of a file that is not a geodatabase", "", () -> Geodatabase.nativeOpen(text.getPath()));
    raisesHolding("create over a file that is not a geodatabase",
                  () -> Geodatabase.nativeCreate(citiesJson("Towns"), "", text.getPath(), 0),
                  "File exists, but is not a SQLite database.", text.getPath());
    equal("that file left as it was", "not a database at all, just text",
          () -> new String(readAll(text)));
    raisesStartingWith("open of a missing folder", "The database file can't be opened.",
           () -> Geodatabase.nativeOpen(new File(dir, "no/such.geodatabase").getPath()));
    raises("create with a layer that is not JSON", "The layer description is not valid JSON: reached end of data : 6",
           () -> Geodatabase.nativeCreate("{\"id\":", "", new File(dir, "bad.geodatabase").getPath(), 0));
    // A geodatabase that no file would keep is refused.
    raises("create without a path", "The geodatabase path is null, empty or blank.",
           () -> Geodatabase.nativeCreate(citiesJson("Towns"), "", null, 0));
    raises("create with an empty path", "The geodatabase path is null, empty or blank.",
           () -> Geodatabase.nativeCreate(citiesJson("Towns"), "", "", 0));
    raises("create with a layer without an id", "key not found : \"id\"",
           () -> Geodatabase.nativeCreate(citiesJson("Towns").replace("\"id\":0,", ""), "",
                                          new File(dir, "no_id.geodatabase").getPath(), 0));
    raises("the failure handle", "Invalid geodatabase handle.", () -> Geodatabase.nativeGetLayerIds(-1));
    raises("the failure handle released", "Invalid geodatabase handle.", () -> Geodatabase.nativeRelease(-1));

    long again = Geodatabase.nativeCreate(citiesJson("Towns"), "", path, 0);
    equal("create replaces the file", new String[] {"Towns"},
          () -> Geodatabase.nativeGetLayerNames(again));
    Geodatabase.nativeRelease(again);
    finish();
  }
}
