package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/** The geodesic construction and measure natives on WGS 84 (4326). */
public final class GeodesicTest {
  static final int POLYGON = 0x6C08, POLYLINE = 0x6407, MULTIPOINT = 0x2206;

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    final double a = 20000, b = 10000, direction = 0.5;

    // Ellipses byte for byte the engine's; every unknown type code is a polygon.
    int[][] types = {{0, POLYGON}, {POLYGON, POLYGON}, {POLYLINE, POLYLINE}, {MULTIPOINT, MULTIPOINT}, {5, POLYGON}};
    for (int[] t : types)
      equal("ellipse of type " + t[0], Engine.geodesicEllipse(10, 50, a, b, direction, 4326, 60, t[1]),
            () -> GeometryEngineCore.nativeGeodesicEllipse(10, 50, a, b, direction, 4326, null, 60, t[0]));
    raises("ellipse with a negative semi-axis", "Failed to create a geodesic ellipse.",
           () -> GeometryEngineCore.nativeGeodesicEllipse(10, 50, -a, b, direction, 4326, null, 60, 0));
    raises("ellipse with a negative point count", "Failed to create a geodesic ellipse.",
           () -> GeometryEngineCore.nativeGeodesicEllipse(10, 50, a, b, direction, 4326, null, -1, 0));
    raises("ellipse without a spatial reference", "Failed to create a geodesic ellipse.",
           () -> GeometryEngineCore.nativeGeodesicEllipse(10, 50, a, b, direction, 0, null, 60, 0));

    // Sector counts are truncated, then raised to 10 by the routine.
    equal("sector counts 12.9 and 3.0 are 12 and 10",
          GeometryEngineCore.nativeGeodesicSector(10, 50, 4326, null, a, b, direction, 1, 0.7, 12, 10, POLYGON),
          () -> GeometryEngineCore.nativeGeodesicSector(10, 50, 4326, null, a, b, direction, 1, 0.7, 12.9, 3.0, 0));
    raises("sector with a negative count", "Failed to create a geodesic sector.",
           () -> GeometryEngineCore.nativeGeodesicSector(10, 50, 4326, null, a, b, direction, 1, 0.7, -1, 20, 0));
    raises("sector with a count past 32 bits", "Failed to create a geodesic sector.",
           () -> GeometryEngineCore.nativeGeodesicSector(10, 50, 4326, null, a, b, direction, 1, 0.7, 20, 1e10, 0));
    raises("sector without a spatial reference", "Failed to create a geodesic sector.",
           () -> GeometryEngineCore.nativeGeodesicSector(10, 50, 0, null, a, b, direction, 1, 0.7, 20, 20, 0));

    // Densification.
    byte[] equator = Engine.shape("LINESTRING (0 0, 10 0)");
    equal("densified into 100 km pieces", true,
          () -> Engine.wkt(GeometryEngineCore.nativeGeodesicGeometry(equator, 4326, null, 100000, 0)).split(",").length >= 12);
    raises("densify nothing", "Input geometry cannot be null",
           () -> GeometryEngineCore.nativeGeodesicGeometry(null, 4326, null, 1000, 0));
    raises("densify by a negative length", "Failed to create a geodesic geometry.",
           () -> GeometryEngineCore.nativeGeodesicGeometry(equator, 4326, null, -5, 0));

    // Measures (GeographicLib's values on WGS 84); curve codes other than 1 to 4 are geodesics.
    near("a degree along the equator", 111319.490793, 1e-3,
         () -> GeometryEngineCore.nativeGeodesicDistance(0, 0, 1, 0, 4326, null, 0));
    near("a degree of meridian", 110574.388558, 1e-3,
         () -> GeometryEngineCore.nativeGeodesicDistance(0, 0, 0, 1, 4326, null, 0));
    for (int curve : new int[] {5, -1})
      equal("curve " + curve + " is a geodesic", GeometryEngineCore.nativeGeodesicDistance(0, 0, 1, 1, 4326, null, 0),
            () -> GeometryEngineCore.nativeGeodesicDistance(0, 0, 1, 1, 4326, null, curve));
    equal("a rhumb line is longer off the meridians", true,
          () -> GeometryEngineCore.nativeGeodesicDistance(0, 60, 40, 60, 4326, null, 1)
                > GeometryEngineCore.nativeGeodesicDistance(0, 60, 40, 60, 4326, null, 0));
    byte[] cell = Engine.shape("POLYGON ((0 0, 1 0, 1 1, 0 1, 0 0))");
    near("area of a one-degree cell", 12308778361.46945, 20.0, () -> GeometryEngineCore.nativeGeodesicArea(cell, 4326, null, 0));
    near("length along the equator", 10 * 111319.490793, 1e-2,
         () -> GeometryEngineCore.nativeGeodeticLength(equator, 4326, null, 0));
    raises("area of nothing", "Input geometry cannot be null", () -> GeometryEngineCore.nativeGeodesicArea(null, 4326, null, 0));
    raises("length of a null shape", "Input geometry cannot be null",
           () -> GeometryEngineCore.nativeGeodeticLength(Engine.nullShape(), 4326, null, 0));

    // Offsets of lists.
    byte[] path = Engine.shape("LINESTRING (0 0, 0.01 0)"), area = Engine.shape("POLYGON ((0 0, 0.01 0, 0.01 0.01, 0 0))");
    byte[] multipoint = Engine.shape("MULTIPOINT ((0 0), (1 1))");
    equal("offset of two", 2, () -> GeometryEngineCore.nativeGeodesicOffset(new byte[][] {path, area}, 4326, null, 0.001, 0, 0, 0).length);
    for (byte[][] list : new byte[][][] {{multipoint, area}, {area, path, multipoint}})
      raises("offset with a multipoint at " + (list.length - 1), "Failed to create offset geometries. Point and Multipoint geometries are not supported.",
             () -> GeometryEngineCore.nativeGeodesicOffset(list, 4326, null, 0.001, 0, 0, 0));
    raises("offset of no list", "Input Geometries cannot be null",
           () -> GeometryEngineCore.nativeGeodesicOffset(null, 4326, null, 0.001, 0, 0, 0));
    raises("offset with a null element", "Input geometry cannot be null",
           () -> GeometryEngineCore.nativeGeodesicOffset(new byte[][] {path, null}, 4326, null, 0.001, 0, 0, 0));

    // Moving points.
    byte[][] moved = GeometryEngineCore.nativeGeodesicMove(new double[] {0, 10}, new double[] {0, 0}, 4326, null, 110574.388558, 0, 0);
    equal("two points moved", 2, () -> moved.length);
    near("moved a degree north", new double[] {10, 1}, 1e-8, () -> xy(moved[1]));
    equal("nothing to move", 0, () -> GeometryEngineCore.nativeGeodesicMove(new double[0], new double[0], 4326, null, 1, 0, 0).length);
    raises("move along curve 4", "Failed to move points.",
           () -> GeometryEngineCore.nativeGeodesicMove(new double[] {0}, new double[] {0}, 4326, null, 1, 0, 4));
    raises("ys shorter than xs", "Failed to move points.",
           () -> GeometryEngineCore.nativeGeodesicMove(new double[] {0, 1}, new double[] {0}, 4326, null, 1, 0, 0));
    raises("no ys", "Failed to move points.",
           () -> GeometryEngineCore.nativeGeodesicMove(new double[] {0}, null, 4326, null, 1, 0, 0));
    finish();
  }

  static double[] xy(byte[] point) {
    String[] parts = Engine.wkt(point).replaceAll("[^0-9. -]", "").trim().split(" +");
    return new double[] {Double.parseDouble(parts[0]), Double.parseDouble(parts[1])};
  }
}
