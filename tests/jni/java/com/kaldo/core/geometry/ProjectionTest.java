package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/** Projection and geographic transformation natives. */
public final class ProjectionTest {
  static final String NOT_AN_ARRAY =
      "Failed to create the Projection transformation. Invalid transformation could be a reason.";

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    byte[] area = Engine.shape("POLYGON ((10 50, 11 50, 11 51, 10 51, 10 50))");

    // Web Mercator of WGS 84 (the spherical formulas on the semi-major axis).
    near("point to Web Mercator", new double[] {111319.49079327357, 111325.14286638486}, 1e-6,
         () -> GeometryEngineCore.nativeProjectPoint(1, 1, 4326, null, 3857, null, null));
    equal("polygon as the engine projects it", Engine.project(area, 4326, 3857),
          () -> GeometryEngineCore.nativeProject(area, 4326, null, 3857, null, null));
    equal("swapped envelope bounds are normalised",
          GeometryEngineCore.nativeProjectEnvelope(-1, -1, 1, 1, 4326, null, 3857, null, null),
          () -> GeometryEngineCore.nativeProjectEnvelope(1, 1, -1, -1, 4326, null, 3857, null, null));
    near("envelope to Web Mercator", new double[] {-111319.49079327357, -111325.14286638486, 111319.49079327357, 111325.14286638486},
         1e-6, () -> GeometryEngineCore.nativeProjectEnvelope(-1, -1, 1, 1, 4326, null, 3857, null, null));

    // A ring wound round the world a million times: its 1,025 slivers in Web
    // Mercator came back as a 1.68 GB array; the projection refuses the step
    // beyond its vertex budget.
    byte[] slivers = GeometryEngineCore.nativeProject(Engine.shape("POLYGON ((0 80, 93 80, 333333330 78.9, 0 80))"),
                                                      4326, null, 3857, null, null);
    raises("slivers of a million turns back from Web Mercator",
           "Geometry_exception 2 bad_argument: projecting the geometry would add more than 2^20 (1048576) vertices in "
               + "one step, the most a projection may add where it folds or densifies",
           () -> GeometryEngineCore.nativeProject(slivers, 3857, null, 4326, null, null));

    // Missing references on either side.
    raises("point from nothing", "Invalid SpatialReference.",
           () -> GeometryEngineCore.nativeProjectPoint(1, 1, 0, null, 3857, null, null));
    raises("envelope to nothing", "Invalid SpatialReference.",
           () -> GeometryEngineCore.nativeProjectEnvelope(0, 0, 1, 1, 4326, null, 0, null, null));
    raises("geometry to nothing", "Invalid SpatialReference.",
           () -> GeometryEngineCore.nativeProject(area, 4326, null, 0, null, null));
    raises("no geometry", "Input geometry cannot be null",
           () -> GeometryEngineCore.nativeProject(null, 4326, null, 3857, null, null));

    // Transformation JSON: an object is refused with one message in each native; a
    // syntax error with the parser's; null lets the engine choose.
    String object = "{\"wkid\":108190}";
    raises("object as transformation, point", NOT_AN_ARRAY,
           () -> GeometryEngineCore.nativeProjectPoint(1, 1, 4326, null, 4269, null, object));
    raises("object as transformation, envelope", NOT_AN_ARRAY,
           () -> GeometryEngineCore.nativeProjectEnvelope(0, 0, 1, 1, 4326, null, 4269, null, object));
    raises("object as transformation, geometry", NOT_AN_ARRAY,
           () -> GeometryEngineCore.nativeProject(area, 4326, null, 4269, null, object));
    raises("malformed transformation JSON", "The transformation is not valid JSON: reached end of data : 9",
           () -> GeometryEngineCore.nativeProjectPoint(1, 1, 4326, null, 4269, null, "[{\"wkid\":"));
    equal("an empty list: no datum steps", new double[] {-100, 40},
          () -> GeometryEngineCore.nativeProjectPoint(-100, 40, 4267, null, 4326, null, "[]"));
    // Through a given transformation: WGS 1984 to NAD 1983 (108190) taken forward.
    double[] through = GeometryEngineCore.nativeProjectPoint(-100, 40, 4326, null, 4269, null,
                                                             "[{\"wkid\":108190,\"transformForward\":true}]");
    equal("through a given transformation", true, () -> through != null && Math.abs(through[0] + 100) < 1e-4);

    // Transformation lists.
    String[] list = GeometryEngineCore.nativeGetTransformations(4267, null, 4326, null, Double.NaN, Double.NaN,
                                                                Double.NaN, Double.NaN, 3);
    equal("some transformations, at most three", true, () -> list != null && list.length >= 1 && list.length <= 3);
    equal("each a JSON array", true, () -> java.util.Arrays.stream(list).allMatch(s -> s.startsWith("[") && s.endsWith("]")));
    equal("a list entry projects", true, () -> GeometryEngineCore.nativeProjectPoint(-100, 40, 4267, null, 4326, null, list[0]) != null);
    raises("list without a reference", "Invalid spatial reference.",
           () -> GeometryEngineCore.nativeGetTransformations(0, null, 4326, null, 0, 0, 1, 1, 3));
    equal("no transformation between one system", null,
          () -> GeometryEngineCore.nativeGetTransformations(4326, null, 3857, null, Double.NaN, Double.NaN, Double.NaN, Double.NaN, 0));

    // One transformation: its summary, its ID and text.
    String text = GeometryEngineCore.nativeGetTransformationWktxt(108190);
    equal("text of 108190", true, () -> text != null && text.startsWith("GEOGTRAN[\"") && text.contains("\""));
    // A text carries no authority clause, so what is made of it has no codes.
    equal("ID of that text", 0, () -> GeometryEngineCore.nativeGetTransformationWkid(text));
    String escaped = text.replace("\\", "\\\\").replace("\"", "\\\"");
    equal("summary", "{\"wkid\":108190,\"latestWkid\":108190,\"transformForward\":true,\"wkt\":\"" + escaped + "\"}",
          () -> GeometryEngineCore.nativeGetGeoTx(108190, null, true));
    equal("summary from the text, flag clear: no latest ID", "{\"wkid\":-1,\"transformForward\":false,\"wkt\":\"" + escaped + "\"}",
          () -> GeometryEngineCore.nativeGetGeoTx(0, text, false));
    equal("summary of nothing", null, () -> GeometryEngineCore.nativeGetGeoTx(0, null, true));
    raises("summary of an unknown ID", "!geog_tran", () -> GeometryEngineCore.nativeGetGeoTx(77, null, true));
    equal("ID of an unreadable text", -1, () -> GeometryEngineCore.nativeGetTransformationWkid("GEOGTRAN[nonsense"));
    equal("ID of no text", -1, () -> GeometryEngineCore.nativeGetTransformationWkid(null));
    equal("text of ID 0", null, () -> GeometryEngineCore.nativeGetTransformationWktxt(0));
    equal("text of an unknown ID", null, () -> GeometryEngineCore.nativeGetTransformationWktxt(77));
    finish();
  }
}
