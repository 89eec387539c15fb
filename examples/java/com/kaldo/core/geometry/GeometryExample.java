package com.kaldo.core.geometry;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;

/**
 * Geometry from Java: two squares tested, intersected and measured, and a
 * point buffered, through the geometry natives of libpelltide_java.so.
 *
 * The natives take and give geometries as shape buffers: one little-endian
 * shape record, without the record header. A point is
 *   int type = 1, double x, double y
 * and a polygon
 *   int type = 5, double xmin, ymin, xmax, ymax,
 *   int part count, int point count, int first point of each part,
 *   then the points as (double x, double y),
 * each ring closed (its last point repeats its first), outer rings clockwise,
 * holes anticlockwise. polygon() and Polygon.read() below write and read it.
 *
 * Checks its own answers: prints "ok" or "FAIL" per check and exits 1 on
 * any failure.
 */
public final class GeometryExample {
  private GeometryExample() {}

  static final int SHAPE_POINT = 1;
  static final int SHAPE_POLYGON = 5;

  /** The shape buffer of a point. */
  public static byte[] point(double x, double y) {
    return ByteBuffer.allocate(20).order(ByteOrder.LITTLE_ENDIAN).putInt(SHAPE_POINT).putDouble(x).putDouble(y).array();
  }

  /** The shape buffer of a one-ring polygon; `xy` is x0, y0, x1, y1, …, the ring closed. */
  public static byte[] polygon(double... xy) {
    int count = xy.length / 2;
    double xmin = Double.POSITIVE_INFINITY, ymin = xmin, xmax = Double.NEGATIVE_INFINITY, ymax = xmax;
    for (int i = 0; i < count; ++i) {
      xmin = Math.min(xmin, xy[2 * i]);
      xmax = Math.max(xmax, xy[2 * i]);
      ymin = Math.min(ymin, xy[2 * i + 1]);
      ymax = Math.max(ymax, xy[2 * i + 1]);
    }
    ByteBuffer b = ByteBuffer.allocate(4 + 32 + 8 + 4 + 16 * count).order(ByteOrder.LITTLE_ENDIAN);
    b.putInt(SHAPE_POLYGON).putDouble(xmin).putDouble(ymin).putDouble(xmax).putDouble(ymax);
    b.putInt(1).putInt(count).putInt(0);
    for (double v : xy) b.putDouble(v);
    return b.array();
  }

  /** A polygon shape buffer read back: its box, its rings' starts and its points. */
  public static final class Polygon {
    public double[] box = new double[4];
    public int[] parts;
    public double[] xy;

    public static Polygon read(byte[] shape) {
      ByteBuffer b = ByteBuffer.wrap(shape).order(ByteOrder.LITTLE_ENDIAN);
      // The low byte is the shape code; z, m and curves would add flag bits
      // and more data after the points.
      int type = b.getInt() & 0xFF;
      if (type != SHAPE_POLYGON) throw new IllegalArgumentException("not a polygon: type " + type);
      Polygon p = new Polygon();
      for (int i = 0; i < 4; ++i) p.box[i] = b.getDouble();
      p.parts = new int[b.getInt()];
      p.xy = new double[2 * b.getInt()];
      for (int i = 0; i < p.parts.length; ++i) p.parts[i] = b.getInt();
      for (int i = 0; i < p.xy.length; ++i) p.xy[i] = b.getDouble();
      return p;
    }

    /** The area: clockwise outer rings count positive, anticlockwise holes negative. */
    public double area() {
      double twice = 0;
      for (int part = 0; part < parts.length; ++part) {
        int end = part + 1 < parts.length ? parts[part + 1] : xy.length / 2;
        for (int i = parts[part]; i + 1 < end; ++i) twice += xy[2 * i + 2] * xy[2 * i + 1] - xy[2 * i] * xy[2 * i + 3];
      }
      return twice / 2;
    }
  }

  private static int failures = 0;

  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok   " : "FAIL ") + what);
    if (!ok) ++failures;
  }

  public static void main(String[] args) {
    System.loadLibrary("pelltide_java");

    // Two 10 x 10 squares overlapping in a 5 x 10 strip; 0 and null: no
    // spatial reference, plain planar coordinates.
    byte[] square = polygon(0, 0, 0, 10, 10, 10, 10, 0, 0, 0);
    byte[] shifted = polygon(5, 0, 5, 10, 15, 10, 15, 0, 5, 0);
    check(GeometryEngineCore.nativeIntersects(square, shifted, 0, null), "the squares intersect");
    check(!GeometryEngineCore.nativeContains(square, shifted, 0, null), "neither contains the other");

    Polygon strip = Polygon.read(GeometryEngineCore.nativeIntersection(square, shifted, 0, null));
    check(java.util.Arrays.equals(strip.box, new double[] {5, 0, 10, 10}), "intersection box (5, 0) to (10, 10)");
    check(strip.parts.length == 1 && strip.xy.length == 10, "intersection: one ring of 5 points");
    check(strip.area() == 50, "intersection area 50");
    check(Polygon.read(GeometryEngineCore.nativeUnion(new byte[][] {square, shifted}, 0, null)).area() == 150,
          "union area 150");
    check(GeometryEngineCore.nativeDistance(point(20, 5), square) == 10, "distance from (20, 5) to the square 10");

    // A buffer needs a spatial reference for its units: Web Mercator (3857),
    // metres. The circle is drawn with chords, so its area is just under π r².
    Polygon disc = Polygon.read(GeometryEngineCore.nativeBuffer(point(0, 0), 3857, null, 100));
    double area = disc.area();
    check(area < Math.PI * 100 * 100 && area > 0.999 * Math.PI * 100 * 100,
          "buffer of 100 m: area within 0.1% under pi r^2 (" + area + ")");

    // Malformed input arrives as a RuntimeException with the reader's text.
    try {
      GeometryEngineCore.nativeSimplify(new byte[] {99, 0, 0, 0}, 0, null);
      check(false, "an unknown shape type is refused");
    } catch (RuntimeException e) {
      check("invalid shape type".equals(e.getMessage()), "an unknown shape type is refused");
    }

    if (failures > 0) System.exit(1);
  }
}
