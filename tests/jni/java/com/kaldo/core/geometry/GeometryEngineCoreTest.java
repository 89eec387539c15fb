package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/** Relations, overlay, clip, simplify, buffer, distance and proximity natives. */
public final class GeometryEngineCoreTest {
  static byte[] s(String wkt) {
    return Engine.shape(wkt);
  }

  static String w(byte[] shape) {
    return Engine.wkt(shape);
  }

  interface Relation {
    boolean test(byte[] a, byte[] b, int wkid, String wkt);
  }

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    final String square = "POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))";
    final String inner = "POLYGON ((2 2, 4 2, 4 4, 2 4, 2 2))";
    final String line = "LINESTRING (-5 5, 15 5)";
    final String edge = "LINESTRING (10 0, 10 10)";
    final String far = "POINT (50 50)";

    // relation, a, b, expected
    Object[][] relations = {
      {"intersects", (Relation) GeometryEngineCore::nativeIntersects, square, inner, true},
      {"intersects", (Relation) GeometryEngineCore::nativeIntersects, square, far, false},
      {"contains", (Relation) GeometryEngineCore::nativeContains, square, inner, true},
      {"contains", (Relation) GeometryEngineCore::nativeContains, inner, square, false},
      {"within", (Relation) GeometryEngineCore::nativeWithin, inner, square, true},
      {"crosses", (Relation) GeometryEngineCore::nativeCrosses, line, square, true},
      {"touches", (Relation) GeometryEngineCore::nativeTouches, edge, square, true},
      {"touches", (Relation) GeometryEngineCore::nativeTouches, inner, square, false},
      {"equals", (Relation) GeometryEngineCore::nativeEquals, square,
       "POLYGON ((10 10, 0 10, 0 0, 10 0, 10 10))", true},
      {"equals", (Relation) GeometryEngineCore::nativeEquals, square, inner, false},
    };
    for (Object[] r : relations) {
      Relation relation = (Relation) r[1];
      byte[] a = s((String) r[2]), b = s((String) r[3]);
      equal(r[0] + " " + r[2] + " / " + r[3], r[4], () -> relation.test(a, b, 4326, null));
    }
    byte[] sq = s(square);
    // Missing geometries: a null array and a null shape alike.
    for (byte[] missing : new byte[][] {null, Engine.nullShape()}) {
      String what = missing == null ? "null array" : "null shape";
      equal("intersects, first " + what, false, () -> GeometryEngineCore.nativeIntersects(missing, sq, 0, null));
      equal("within, second " + what, false, () -> GeometryEngineCore.nativeWithin(sq, missing, 0, null));
      equal("equals, both " + what, true, () -> GeometryEngineCore.nativeEquals(missing, missing, 0, null));
      equal("equals, first " + what, false, () -> GeometryEngineCore.nativeEquals(missing, sq, 0, null));
      equal("simplify " + what, null, () -> GeometryEngineCore.nativeSimplify(missing, 0, null));
      raises("is simple, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeIsSimpleAsFeature(missing, 0, null));
      raises("distance, " + what, "geometries cannot be null", () -> GeometryEngineCore.nativeDistance(sq, missing));
      raises("intersection, " + what, "geometries cannot be null",
             () -> GeometryEngineCore.nativeIntersection((byte[]) missing, sq, 0, null));
      raises("difference, " + what, "geometries cannot be null",
             () -> GeometryEngineCore.nativeDifference(sq, missing, 0, null));
      raises("clip, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeClip(missing, 0, 0, 1, 1, 0, null));
      raises("buffer, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeBuffer(missing, 3857, null, 1));
      raises("nearest coordinate, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeGetNearestCoordinate(missing, 0, 0, false));
      raises("nearest vertex, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeGetNearestVertex(missing, 0, 0));
      raises("nearest vertices, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeGetNearestVertices(missing, 0, 0, 1, 5));
      raises("label point, " + what, "Input geometry cannot be null",
             () -> GeometryEngineCore.nativeLablePointForPolygon(missing, 0, null));
    }
    raises("union of no list", "Input Geometries cannot be null", () -> GeometryEngineCore.nativeUnion(null, 0, null));
    raises("intersection of no list", "Input Geometries cannot be null",
           () -> GeometryEngineCore.nativeIntersection((byte[][]) null, sq, 0, null));
    raises("intersection without intersector", "Intersector geometry cannot be null",
           () -> GeometryEngineCore.nativeIntersection(new byte[][] {sq}, null, 0, null));
    raises("buffer list of none", "Input Geometries cannot be null",
           () -> GeometryEngineCore.nativeBuffer((byte[][]) null, 3857, null, new double[] {1}, false));
    raises("buffer without a spatial reference", "Invalid SpatialReference.",
           () -> GeometryEngineCore.nativeBuffer(sq, 0, null, 1));
    raises("buffer list without a spatial reference", "Invalid SpatialReference.",
           () -> GeometryEngineCore.nativeBuffer(new byte[][] {sq}, 0, null, new double[] {1}, false));
    raises("buffer list without distances", "Input distances cannot be null or empty",
           () -> GeometryEngineCore.nativeBuffer(new byte[][] {sq}, 3857, null, null, false));
    raises("buffer list with no distance", "Input distances cannot be null or empty",
           () -> GeometryEngineCore.nativeBuffer(new byte[][] {sq}, 3857, null, new double[0], false));
    raises("buffer by NaN", "the distance is not finite", () -> GeometryEngineCore.nativeBuffer(sq, 3857, null, Double.NaN));
    raises("buffer list with a NaN distance", "the distance is not finite",
           () -> GeometryEngineCore.nativeBuffer(new byte[][] {sq, sq}, 3857, null, new double[] {1, Double.NaN}, true));

    // Malformed shapes surface with the reader's message.
    raises("unknown shape type", "invalid shape type",
           () -> GeometryEngineCore.nativeIntersects(new byte[] {99, 0, 0, 0}, sq, 0, null));
    raisesStartingWith("truncated shape", "", () -> GeometryEngineCore.nativeSimplify(new byte[] {5, 0}, 0, null));
    // An unknown ID surfaces with the engine's message.
    raises("unknown wkid", "unknown wkid", () -> GeometryEngineCore.nativeIntersects(sq, sq, 77, null));

    // Simplify and simplicity: a bow tie is not simple and simplifies to two triangles.
    byte[] bowtie = s("POLYGON ((0 0, 10 10, 10 0, 0 10, 0 0))");
    equal("bow tie is not simple", false, () -> GeometryEngineCore.nativeIsSimpleAsFeature(bowtie, 0, null));
    equal("square is simple", true, () -> GeometryEngineCore.nativeIsSimpleAsFeature(sq, 0, null));
    equal("simplified bow tie", "MULTIPOLYGON (((0 0, 5 5, 0 10, 0 0)), ((10 0, 10 10, 5 5, 10 0)))",
          () -> w(GeometryEngineCore.nativeSimplify(bowtie, 0, null)));

    // Coordinates near ±1e308 are finite, but beyond the range the engine
    // computes with: the natives that crack them failed with its internal
    // error, and raise its refusal of the argument.
    byte[] huge = s("POLYGON ((200 0, -1 1000, 0 -1e308, 1e308 88, -1e308 0, 200 0))");
    Object[][] refusals = {
      {"simplify", (Runnable) () -> GeometryEngineCore.nativeSimplify(huge, 0, null)},
      {"intersection", (Runnable) () -> GeometryEngineCore.nativeIntersection(huge, huge, 0, null)},
      {"difference", (Runnable) () -> GeometryEngineCore.nativeDifference(huge, sq, 0, null)},
      {"contains", (Runnable) () -> GeometryEngineCore.nativeContains(huge, sq, 0, null)},
      {"within", (Runnable) () -> GeometryEngineCore.nativeWithin(sq, huge, 0, null)},
      {"touches", (Runnable) () -> GeometryEngineCore.nativeTouches(huge, sq, 0, null)},
    };
    for (Object[] r : refusals) {
      raisesStartingWith(r[0] + " of coordinates near 1e308", "Geometry_exception 2 bad_argument: ", (Runnable) r[1]);
    }
    // The bow tie (-s, -s), (s, s), (s, -s), (-s, s) against the square in Web
    // Mercator, beyond 2^510: contains answered true from 8e307, the union
    // gave null and the intersection the square. Each raises the refusal that
    // names the limit.
    final String beyondTheLimit = "Geometry_exception 2 bad_argument: a vertex lies beyond the coordinate limit: "
        + "|x| and |y| of lines and areas may not exceed 2^510 (about 3.35e153)";
    for (String m : new String[] {"8e307", "1e200"}) {
      byte[] tie = s(String.format("POLYGON ((-%1$s -%1$s, %1$s %1$s, %1$s -%1$s, -%1$s %1$s, -%1$s -%1$s))", m));
      raises("contains of the bow tie at " + m, beyondTheLimit, () -> GeometryEngineCore.nativeContains(tie, sq, 3857, null));
      raises("within of the bow tie at " + m, beyondTheLimit, () -> GeometryEngineCore.nativeWithin(sq, tie, 3857, null));
      raises("union of the bow tie at " + m, beyondTheLimit,
             () -> GeometryEngineCore.nativeUnion(new byte[][] {tie, sq}, 3857, null));
      Object[][] overlays = {
        {"intersection", (Runnable) () -> GeometryEngineCore.nativeIntersection(sq, tie, 3857, null)},
        {"intersection of a list",
         (Runnable) () -> GeometryEngineCore.nativeIntersection(new byte[][] {sq}, tie, 3857, null)},
        {"difference", (Runnable) () -> GeometryEngineCore.nativeDifference(tie, sq, 3857, null)},
        {"clip", (Runnable) () -> GeometryEngineCore.nativeClip(tie, 0, 0, 10, 10, 3857, null)},
        {"simplify", (Runnable) () -> GeometryEngineCore.nativeSimplify(tie, 3857, null)},
        {"buffer", (Runnable) () -> GeometryEngineCore.nativeBuffer(tie, 3857, null, 1)},
        {"unioned buffers",
         (Runnable) () -> GeometryEngineCore.nativeBuffer(new byte[][] {sq, tie}, 3857, null, new double[] {1}, true)},
        {"label point", (Runnable) () -> GeometryEngineCore.nativeLablePointForPolygon(tie, 3857, null)},
        {"geodesic densify", (Runnable) () -> GeometryEngineCore.nativeGeodesicGeometry(tie, 3857, null, 1e5, 0)},
        {"geodesic offset",
         (Runnable) () -> GeometryEngineCore.nativeGeodesicOffset(new byte[][] {tie}, 3857, null, 1, 0, 0, 0)},
      };
      for (Object[] r : overlays) raises(r[0] + " of the bow tie at " + m, beyondTheLimit, (Runnable) r[1]);
      equal("distance to the bow tie at " + m, 0.0, () -> GeometryEngineCore.nativeDistance(tie, sq));
    }

    // A vertex whose x or y is NaN (or infinite): the union gave null, its
    // refusal reached Java as "internal_error", the relations and distance
    // answered and the nearest coordinate was NaN, where buffer and simplify
    // refused it. Every native that takes coordinates raises the one
    // refusal; and the nearest coordinate, vertex and vertices to a shape
    // beyond the coordinate limit raise the limit's.
    final String nanXy = "NAN xy coordinates are not allowed";
    final byte[] line5 = s(line);
    for (Object[] bad : new Object[][] {{"x", withVertex(sq, 2, Double.NaN, 10)}, {"y", withVertex(sq, 0, 0, Double.NaN)},
                                        {"infinite x", withVertex(sq, 1, Double.NEGATIVE_INFINITY, 10)},
                                        {"line x", withVertex(line5, 1, Double.NaN, 5)}}) {
      final String what = "a vertex with a NaN " + bad[0];
      final byte[] g = (byte[]) bad[1];
      Object[][] natives = {
        {"intersects", (Runnable) () -> GeometryEngineCore.nativeIntersects(g, sq, 0, null)},
        {"contains", (Runnable) () -> GeometryEngineCore.nativeContains(sq, g, 0, null)},
        {"crosses", (Runnable) () -> GeometryEngineCore.nativeCrosses(g, sq, 0, null)},
        {"touches", (Runnable) () -> GeometryEngineCore.nativeTouches(sq, g, 0, null)},
        {"within", (Runnable) () -> GeometryEngineCore.nativeWithin(g, sq, 0, null)},
        {"equals", (Runnable) () -> GeometryEngineCore.nativeEquals(g, sq, 0, null)},
        {"is simple", (Runnable) () -> GeometryEngineCore.nativeIsSimpleAsFeature(g, 0, null)},
        {"simplify", (Runnable) () -> GeometryEngineCore.nativeSimplify(g, 0, null)},
        {"union", (Runnable) () -> GeometryEngineCore.nativeUnion(new byte[][] {sq, g}, 0, null)},
        {"intersection", (Runnable) () -> GeometryEngineCore.nativeIntersection(sq, g, 0, null)},
        {"intersection of a list",
         (Runnable) () -> GeometryEngineCore.nativeIntersection(new byte[][] {g}, sq, 0, null)},
        {"difference", (Runnable) () -> GeometryEngineCore.nativeDifference(sq, g, 0, null)},
        {"clip", (Runnable) () -> GeometryEngineCore.nativeClip(g, 0, 0, 5, 5, 0, null)},
        {"buffer", (Runnable) () -> GeometryEngineCore.nativeBuffer(g, 3857, null, 1)},
        {"buffers", (Runnable) () -> GeometryEngineCore.nativeBuffer(new byte[][] {sq, g}, 3857, null, new double[] {1}, true)},
        {"distance", (Runnable) () -> GeometryEngineCore.nativeDistance(sq, g)},
        {"nearest coordinate", (Runnable) () -> GeometryEngineCore.nativeGetNearestCoordinate(g, 15, 5, false)},
        {"nearest vertex", (Runnable) () -> GeometryEngineCore.nativeGetNearestVertex(g, 15, 5)},
        {"nearest vertices", (Runnable) () -> GeometryEngineCore.nativeGetNearestVertices(g, 15, 5, 100, 3)},
        {"label point", (Runnable) () -> GeometryEngineCore.nativeLablePointForPolygon(g, 0, null)},
        {"geodesic densify", (Runnable) () -> GeometryEngineCore.nativeGeodesicGeometry(g, 4326, null, 1e5, 0)},
        {"geodesic offset",
         (Runnable) () -> GeometryEngineCore.nativeGeodesicOffset(new byte[][] {g}, 4326, null, 1, 0, 0, 0)},
      };
      for (Object[] r : natives) raises(r[0] + " of " + what, nanXy, (Runnable) r[1]);
    }
    byte[] remote = s("POLYGON ((1e300 0, 1e300 10, 1.0000000000001e300 10, 1e300 0))");
    raises("nearest coordinate to a shape at 1e300", beyondTheLimit,
           () -> GeometryEngineCore.nativeGetNearestCoordinate(remote, 0, 0, false));
    raises("nearest vertex to a shape at 1e300", beyondTheLimit,
           () -> GeometryEngineCore.nativeGetNearestVertex(remote, 0, 0));
    raises("nearest vertices to a shape at 1e300", beyondTheLimit,
           () -> GeometryEngineCore.nativeGetNearestVertices(remote, 0, 0, 1e301, 2));

    // Overlay.
    byte[] shifted = s("POLYGON ((5 0, 15 0, 15 10, 5 10, 5 0))");
    equal("union of one", w(sq), () -> w(GeometryEngineCore.nativeUnion(new byte[][] {sq}, 0, null)));
    equal("union of two", "MULTIPOLYGON (((10 0, 15 0, 15 10, 10 10, 5 10, 0 10, 0 0, 5 0, 10 0)))",
          () -> w(GeometryEngineCore.nativeUnion(new byte[][] {sq, shifted}, 0, null)));
    byte[][] three = {sq, shifted, s(far)};
    equal("union as the engine's", Engine.union(three, 4326),
          () -> GeometryEngineCore.nativeUnion(three, 4326, null));
    equal("intersection", "MULTIPOLYGON (((5 0, 10 0, 10 10, 5 10, 5 0)))",
          () -> w(GeometryEngineCore.nativeIntersection(sq, shifted, 0, null)));
    equal("intersection of each input", new String[] {"MULTIPOLYGON (((2 2, 4 2, 4 4, 2 4, 2 2)))",
                                                      "MULTIPOLYGON (((5 0, 10 0, 10 10, 5 10, 5 0)))", "POINT EMPTY"},
          () -> wkts(GeometryEngineCore.nativeIntersection(new byte[][] {s(inner), shifted, s(far)}, sq, 0, null)));
    equal("difference", "MULTIPOLYGON (((0 0, 5 0, 5 10, 0 10, 0 0)))",
          () -> w(GeometryEngineCore.nativeDifference(sq, shifted, 0, null)));
    equal("clip to (0, 0, 10, 10)", "MULTIPOLYGON (((10 0, 10 10, 5 10, 5 0, 10 0)))",
          () -> w(GeometryEngineCore.nativeClip(shifted, 0, 0, 10, 10, 0, null)));
    equal("clip with swapped bounds", "MULTIPOLYGON (((10 0, 10 10, 5 10, 5 0, 10 0)))",
          () -> w(GeometryEngineCore.nativeClip(shifted, 10, 10, 0, 0, 0, null)));

    // Buffers: byte for byte the engine's own call; lists per input or unioned.
    equal("buffer as the engine's", Engine.buffer(sq, 3857, 2.5),
          () -> GeometryEngineCore.nativeBuffer(sq, 3857, null, 2.5));
    byte[] point = s("POINT (0 0)"), other = s("POINT (100 0)");
    byte[][] each = GeometryEngineCore.nativeBuffer(new byte[][] {point, other}, 3857, null, new double[] {1, 2}, false);
    equal("buffers of each", new Object[] {Engine.buffer(point, 3857, 1), Engine.buffer(other, 3857, 2)}, () -> each);
    equal("a missing distance takes the last one", new Object[] {Engine.buffer(point, 3857, 1), Engine.buffer(other, 3857, 1)},
          () -> GeometryEngineCore.nativeBuffer(new byte[][] {point, other}, 3857, null, new double[] {1}, false));
    byte[][] unioned = GeometryEngineCore.nativeBuffer(new byte[][] {point, other}, 3857, null, new double[] {1, 1}, true);
    equal("unioned buffers: one geometry, then null", 2, () -> unioned.length);
    equal("second element of the union", null, () -> unioned[1]);
    equal("union of the buffers", Engine.union(new byte[][] {Engine.buffer(point, 3857, 1), Engine.buffer(other, 3857, 1)}, 3857),
          () -> unioned[0]);

    // Distance and proximity. Polygon rings are stored clockwise: (0 0), (0 10),
    // (10 10), (10 0), so vertex 2 is (10 10) and segment 2 runs down x = 10.
    equal("distance", 40.0 * Math.sqrt(2), () -> GeometryEngineCore.nativeDistance(sq, s(far)));
    equal("nearest coordinate", new double[] {10, 5, 2, 5}, () -> GeometryEngineCore.nativeGetNearestCoordinate(sq, 15, 5, false));
    equal("inside is its own nearest coordinate", new double[] {3, 3, 0, 0},
          () -> GeometryEngineCore.nativeGetNearestCoordinate(sq, 3, 3, true));
    equal("nearest coordinate of an empty geometry", new double[] {Double.NaN, Double.NaN, -1, Double.NaN},
          () -> GeometryEngineCore.nativeGetNearestCoordinate(s("POLYGON EMPTY"), 1, 1, false));
    equal("nearest vertex", new double[] {10, 10, 2, 5}, () -> GeometryEngineCore.nativeGetNearestVertex(sq, 13, 14));
    equal("nearest vertex of an empty geometry", null,
          () -> GeometryEngineCore.nativeGetNearestVertex(s("POLYGON EMPTY"), 1, 1));
    equal("nearest vertices", new double[][] {{10, 10, 2, 5}, {0, 10, 1, Math.sqrt(169 + 16)}},
          () -> GeometryEngineCore.nativeGetNearestVertices(sq, 13, 14, 15, 2));
    equal("no vertex within the radius", null, () -> GeometryEngineCore.nativeGetNearestVertices(sq, 50, 50, 1, 4));
    raises("NaN query point", "NAN xy coordinates are not allowed",
           () -> GeometryEngineCore.nativeGetNearestVertex(sq, Double.NaN, 0));
    equal("label point", new double[] {5, 5}, () -> GeometryEngineCore.nativeLablePointForPolygon(sq, 0, null));
    finish();
  }

  /**
   * A copy of a polygon or polyline shape buffer (type, box, part and point
   * counts, part starts, then x and y of each point, little-endian) with
   * point i moved to (x, y).
   */
  static byte[] withVertex(byte[] shape, int i, double x, double y) {
    byte[] copy = shape.clone();
    java.nio.ByteBuffer b = java.nio.ByteBuffer.wrap(copy).order(java.nio.ByteOrder.LITTLE_ENDIAN);
    int at = 44 + 4 * b.getInt(36) + 16 * i;
    b.putDouble(at, x);
    b.putDouble(at + 8, y);
    return copy;
  }

  static String[] wkts(byte[][] shapes) {
    if (shapes == null) return null;
    String[] out = new String[shapes.length];
    for (int i = 0; i < shapes.length; ++i) out[i] = w(shapes[i]);
    return out;
  }
}
