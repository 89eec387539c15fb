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

  static native byte[] nativeGeodesicEllipse(double centerX, double centerY, double semiAxis1Length,
                                             double semiAxis2Length, double axisDirection, int wkid, String wkt,
                                             int pointCount, int geometryType);
  static native byte[] nativeGeodesicSector(double centerX, double centerY, int wkid, String wkt,
                                            double semiAxis1Length, double semiAxis2Length, double axisDirection,
                                            double startDirection, double sectorAngle, double firstPointCount,
                                            double secondPointCount, int geometryType);
  static native byte[] nativeGeodesicGeometry(byte[] geometry, int wkid, String wkt, double maxSegmentLength,
                                              int curveType);
  static native byte[][] nativeGeodesicOffset(byte[][] geometries, int wkid, String wkt, double distance,
                                              int joinType, double joinParameter1, double joinParameter2);
  static native byte[][] nativeGeodesicMove(double[] xs, double[] ys, int wkid, String wkt, double distance,
                                            double azimuth, int curveType);
  static native double nativeGeodesicDistance(double x1, double y1, double x2, double y2, int wkid, String wkt,
                                              int curveType);
  static native double nativeGeodesicArea(byte[] geometry, int wkid, String wkt, int curveType);
  static native double nativeGeodeticLength(byte[] geometry, int wkid, String wkt, int curveType);

  static native byte[] nativeProject(byte[] geometry, int fromWkid, String fromWkt, int toWkid, String toWkt,
                                     String transformationJson);
  static native double[] nativeProjectPoint(double x, double y, int fromWkid, String fromWkt, int toWkid,
                                            String toWkt, String transformationJson);
  static native double[] nativeProjectEnvelope(double xmin, double ymin, double xmax, double ymax, int fromWkid,
                                               String fromWkt, int toWkid, String toWkt, String transformationJson);
  static native String[] nativeGetTransformations(int fromWkid, String fromWkt, int toWkid, String toWkt,
                                                  double xmin, double ymin, double xmax, double ymax, int maxCount);
  static native String nativeGetGeoTx(int wkid, String wkt, boolean flag);
  static native int nativeGetTransformationWkid(String wkt);
  static native String nativeGetTransformationWktxt(int wkid);
}
