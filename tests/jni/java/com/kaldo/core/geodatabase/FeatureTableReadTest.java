package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;
import com.kaldo.test.Json;
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * Rows read from Java: a row's shape bytes and attribute JSON by object id,
 * and the local inserts as features JSON; every JSON text read with a
 * strict reader, texts with quotes, backslashes and control characters
 * coming back whole.
 */
public final class FeatureTableReadTest {
  @SuppressWarnings("unchecked")
  static List<String> names(String attributesJson) {
    List<String> names = new ArrayList<>();
    for (Object entry : Json.array(attributesJson)) names.add((String) ((Map<String, Object>) entry).get("n"));
    return names;
  }

  @SuppressWarnings("unchecked")
  static Object value(String attributesJson, String name) {
    for (Object entry : Json.array(attributesJson)) {
      Map<String, Object> triple = (Map<String, Object>) entry;
      if (name.equals(triple.get("n"))) return triple.get("v");
    }
    return "absent";
  }

  @SuppressWarnings("unchecked")
  static List<Object> features(String json) {
    return (List<Object>) Json.object(json).get("features");
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    equal("handle 0", true, () -> GeodatabaseFeatureTable.nativeGetGeometry(0, 0, 1) == null
        && GeodatabaseFeatureTable.nativeGetAttributes(0, 0, 1) == null
        && GeodatabaseFeatureTable.nativeGetInsertedRows(0, 0, true) == null
        && GeodatabaseFeatureTable.nativeGetDeletedRows(0, 0, true) == null
        && GeodatabaseFeatureTable.nativeGetChangedRows(0, 0, true) == null);

    File dir = scratchFolder("reads");
    long h = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", new File(dir, "r.geodatabase").getPath(), 4326);
    equal("no inserts yet", "{\"features\":[]}", () -> GeodatabaseFeatureTable.nativeGetInsertedRows(h, 0, true));
    long[] ids = GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{\"features\":["
        + "{\"geometry\":{\"x\":1,\"y\":2},\"attributes\":[{\"n\":\"NAME\",\"v\":\"say \\\"hi\\\" \\\\ \\n\\u0001 \u00e9\",\"t\":0},"
        + "{\"n\":\"POP\",\"v\":\"42\",\"t\":1},{\"n\":\"DAY\",\"v\":\"86400000\",\"t\":6}]},"
        + "{\"attributes\":[{\"n\":\"NAME\",\"v\":\"bare\",\"t\":0}]}]}");

    near("the shape of the row (on the storage grid)", new double[] {1, 2}, 1e-9, () -> {
      String[] xy = Engine.wkt(GeodatabaseFeatureTable.nativeGetGeometry(h, 0, ids[0])).replaceAll("[^0-9. ]", "").trim().split(" ");
      return new double[] {Double.parseDouble(xy[0]), Double.parseDouble(xy[1])};
    });
    equal("a row without geometry", null, () -> GeodatabaseFeatureTable.nativeGetGeometry(h, 0, ids[1]));
    equal("no such row", null, () -> GeodatabaseFeatureTable.nativeGetGeometry(h, 0, 999));

    String attributes = GeodatabaseFeatureTable.nativeGetAttributes(h, 0, ids[0]);
    equal("fields in byte-wise name order, no shape", List.of("DAY", "GlobalID", "NAME", "OBJECTID", "POP", "STATE"),
          () -> names(attributes));
    equal("texts whole", "say \"hi\" \\ \n\u0001 \u00e9", () -> value(attributes, "NAME"));
    equal("dates as milliseconds", "86400000", () -> String.valueOf(value(attributes, "DAY")));
    equal("global ids braced upper-case", true,
          () -> ((String) value(attributes, "GlobalID")).matches("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}"));
    equal("no such row: null", null, () -> GeodatabaseFeatureTable.nativeGetAttributes(h, 0, 999));
    raises("an unknown layer", "No layer or table has the id 5.", () -> GeodatabaseFeatureTable.nativeGetAttributes(h, 5, 1));

    String inserted = GeodatabaseFeatureTable.nativeGetInsertedRows(h, 0, true);
    List<Object> rows = features(inserted);
    equal("both inserts", 2, () -> rows.size());
    equal("with geometry, laid out as written", true,
          () -> inserted.startsWith("{\"features\":[{\"geometry\": {") && inserted.contains("\"geometry\":null, \"attributes\":"));
    @SuppressWarnings("unchecked")
    Map<String, Object> first = (Map<String, Object>) rows.get(0);
    equal("the point", List.of(1L, 2L), () -> {
      @SuppressWarnings("unchecked")
      Map<String, Object> point = (Map<String, Object>) first.get("geometry");
      return List.of(((Number) point.get("x")).longValue(), ((Number) point.get("y")).longValue());
    });
    equal("without geometry asked: null for every row", true, () -> {
      for (Object row : features(GeodatabaseFeatureTable.nativeGetInsertedRows(h, 0, false))) {
        @SuppressWarnings("unchecked")
        Map<String, Object> feature = (Map<String, Object>) row;
        if (feature.get("geometry") != null || !feature.containsKey("attributes")) return false;
      }
      return true;
    });
    equal("no deletes", "{\"features\":[]}", () -> GeodatabaseFeatureTable.nativeGetDeletedRows(h, 0, true));
    equal("changes read", true, () -> features(GeodatabaseFeatureTable.nativeGetChangedRows(h, 0, true)) != null);
    raises("changes of an unknown layer", "No layer or table has the id 5.",
           () -> GeodatabaseFeatureTable.nativeGetInsertedRows(h, 5, true));

    Geodatabase.nativeRelease(h);
    for (File f : dir.listFiles()) f.delete();
    dir.delete();
    finish();
  }
}
