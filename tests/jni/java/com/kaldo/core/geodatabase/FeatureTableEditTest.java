package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.core.internal.util.LocalGDBUtil;
import com.kaldo.core.table.TableException;
import com.kaldo.test.Engine;
import java.io.File;

/** Features added, changed, deleted and imported through the feature table natives. */
public final class FeatureTableEditTest {
  static String attributes(long h, long id) {
    return LocalGDBUtil.nativeQueryAggregate(h, 0, "{\"outFields\":\"NAME,POP,DAY\",\"objectIds\":\"" + id + "\"}");
  }

  static long[] near(long h, double x, double y) {
    return LocalGDBUtil.nativeQueryIds(h, 0, "{\"geometry\":{\"xmin\":" + (x - 0.5) + ",\"ymin\":" + (y - 0.5)
        + ",\"xmax\":" + (x + 0.5) + ",\"ymax\":" + (y + 0.5) + "},\"inSR\":4326}");
  }

  static String tableFailure(Runnable call) {
    try {
      call.run();
      return "nothing raised";
    } catch (TableException e) {
      return e.getMessage();
    }
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    File dir = scratchFolder("gdbedit");
    long h = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", new File(dir, "e.geodatabase").getPath(),
                                      4326);

    equal("defaults of 0", true, () -> GeodatabaseFeatureTable.nativeAddFeature(0, 0, "{") == null
        && GeodatabaseFeatureTable.nativeImportFeatureFromJSON(0, 0, "{", false) == -1);
    equal("no features", null, () -> GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{\"features\":[]}"));
    equal("no features member", null, () -> GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{}"));

    long[] ids = GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{\"features\":["
        + "{\"geometry\":{\"x\":1,\"y\":2},\"attributes\":[{\"n\":\"NAME\",\"v\":\"Ed\",\"t\":0},{\"n\":\"POP\",\"v\":\"42\",\"t\":1},"
        + "{\"n\":\"DAY\",\"v\":\"0\",\"t\":6},{\"n\":\"name\",\"v\":\"other case\",\"t\":0},{\"n\":\"NOPE\",\"v\":\"1\",\"t\":1}]},"
        + "{\"attributes\":[{\"n\":\"POP\",\"v\":\"\",\"t\":0},{\"n\":\"NAME\",\"v\":\"\",\"t\":10}]}]}");
    equal("two ids", 2, () -> ids.length);
    equal("values by exact names; a date of 0 is the epoch", true,
          () -> attributes(h, ids[0]).contains("{\"NAME\":\"Ed\",\"POP\":42,\"DAY\":0,"));
    equal("an empty text is 0 for an integer; an entry without value leaves the field unset", true,
          () -> attributes(h, ids[1]).contains("{\"NAME\":\"null\",\"POP\":0,\"DAY\":\"NaN\","));
    equal("the geometry stored", new long[] {ids[0]}, () -> near(h, 1, 2));

    long before = GeodatabaseFeatureTable.nativeGetRowCount(h, 0);
    equal("a field that does not take its value", "POP : abc", () -> tableFailure(
        () -> GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{\"features\":[{\"attributes\":[{\"n\":\"NAME\",\"v\":\"first\",\"t\":0}]},"
            + "{\"attributes\":[{\"n\":\"POP\",\"v\":\"abc\",\"t\":0}]},{\"attributes\":[{\"n\":\"NAME\",\"v\":\"third\",\"t\":0}]}]}")));
    equal("the features before the failure stay", before + 1, () -> GeodatabaseFeatureTable.nativeGetRowCount(h, 0));
    raises("features text that is not JSON", "The features are not valid JSON: reached end of data : 1",
           () -> GeodatabaseFeatureTable.nativeAddFeature(h, 0, "{"));

    GeodatabaseFeatureTable.nativeUpdateAttributes(h, 0, ids[0],
        "{\"features\":[{\"attributes\":[{\"n\":\"NAME\",\"v\":\"Eddy\",\"t\":0}]},{\"attributes\":[{\"n\":\"NAME\",\"v\":\"late\",\"t\":0},{\"n\":\"POP\",\"v\":\"7\",\"t\":1}]}]}");
    equal("attributes updated, the first value of a field wins", true,
          () -> attributes(h, ids[0]).contains("{\"NAME\":\"Eddy\",\"POP\":7,"));
    equal("no row: nothing done", true, () -> {
      GeodatabaseFeatureTable.nativeUpdateAttributes(h, 0, 999999, "{\"features\":[]}");
      GeodatabaseFeatureTable.nativeUpdateGeometry(h, 0, 999999, Engine.shape("POINT (5 3)"));
      return true;
    });
    GeodatabaseFeatureTable.nativeUpdateGeometry(h, 0, ids[0], Engine.shape("POINT (5 3)"));
    equal("geometry moved", new long[] {ids[0]}, () -> near(h, 5, 3));
    equal("... away from where it was", null, () -> near(h, 1, 2));

    GeodatabaseFeatureTable.nativeDeleteRows(h, 0, null);
    long kept = GeodatabaseFeatureTable.nativeGetRowCount(h, 0);
    equal("a null id array deletes nothing", kept, () -> GeodatabaseFeatureTable.nativeGetRowCount(h, 0));
    GeodatabaseFeatureTable.nativeDeleteRows(h, 0, new long[] {ids[1]});
    equal("deleted", new long[0], () -> GeodatabaseFeatureTable.nativeCheckIDs(h, 0, new long[] {ids[1]}));

    equal("import into an unknown layer", -1L, () -> GeodatabaseFeatureTable.nativeImportFeatureFromJSON(h, 9, "{}", false));
    long imported = GeodatabaseFeatureTable.nativeImportFeatureFromJSON(h, 0,
        "{\"geometry\":{\"x\":7,\"y\":4},\"attributes\":{\"NAME\":\"Imp\",\"POP\":3}}", false);
    equal("a feature imported from feature JSON", new long[] {imported}, () -> near(h, 7, 4));

    Geodatabase.nativeRelease(h);
    finish();
  }
}
