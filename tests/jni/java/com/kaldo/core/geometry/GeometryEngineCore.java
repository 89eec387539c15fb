package com.kaldo.core.geometry;

/** The geometry engine's natives, declared as the engine library exports them. */
final class GeometryEngineCore {
  private GeometryEngineCore() {}

  static native boolean nativeIntersects(byte[] g1, byte[] g2, int wkid, String wkt);
  static native boolean nativeContains(byte[] g1, byte[] g2, int wkid, String wkt);
  static native boolean nativeCrosses(byte[] g1, byte[] g2, int wkid, String wkt);
  static native boolean nativeTouches(byte[] g1, byte[] g2, int wkid, String wkt);
  static native boolean nativeWithin(byte[] g1, byte[] g2, int wkid, String wkt);
  static native boolean nativeEquals(byte[] g1, byte[] g2, int wkid, String wkt);
  static native boolean nativeIsSimpleAsFeature(byte[] g, int wkid, String wkt);
  static native byte[] nativeSimplify(byte[] g, int wkid, String wkt);
  static native byte[] nativeUnion(byte[][] geometries, int wkid, String wkt);
  static native byte[] nativeIntersection(byte[] g1, byte[] g2, int wkid, String wkt);
  static native byte[][] nativeIntersection(byte[][] geometries, byte[] intersector, int wkid, String wkt);
  static native byte[] nativeDifference(byte[] g1, byte[] g2, int wkid, String wkt);
  static native byte[] nativeClip(byte[] g, double xmin, double ymin, double xmax, double ymax, int wkid, String wkt);
  static native byte[] nativeBuffer(byte[] g, int wkid, String wkt, double distance);
  static native byte[][] nativeBuffer(byte[][] geometries, int wkid, String wkt, double[] distances, boolean union);
  static native double nativeDistance(byte[] g1, byte[] g2);
  static native double[] nativeGetNearestCoordinate(byte[] g, double x, double y, boolean testInterior);
  static native double[] nativeGetNearestVertex(byte[] g, double x, double y);
  static native double[][] nativeGetNearestVertices(byte[] g, double x, double y, double searchRadius,
                                                    int maxVertexCount);
  static native double[] nativeLablePointForPolygon(byte[] g, int wkid, String wkt);
}
