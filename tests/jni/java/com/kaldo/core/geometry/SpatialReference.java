package com.kaldo.core.geometry;

/** The spatial reference and coordinate notation natives. */
final class SpatialReference {
  private SpatialReference() {}

  static native int nativeGetWKID(String wkt);
  static native String nativeGetWKT(int wkid);
  static native int nativeGetUnit(int wkid);
  static native int nativeGetCoordinateSystemType(int wkid);
  static native int nativeGetCoordinateSystemTypeFromWKT(String wkt);
  static native int nativeGetOldID(int wkid);
  static native int nativeGetOldIDFromWKT(String wkt);
  static native int nativeGetLatestID(int wkid);
  static native int nativeGetLatestIDFromWKT(String wkt);
  static native double nativeGetTolerance(int wkid, int semantics);
  static native int nativeGetGCS(int wkid);
  static native double[] nativeGetPannableExtent(int wkid);
  static native double nativeGetConvergenceAngle(double x, double y, int wkid);

  static native String[] nativeFromPoints(double[][] points, int wkid, String wkt, int notation, int mode,
                                          int precision, boolean flag1, boolean flag2);
  static native double[][] nativeToPoints(String[] coordinates, int wkid, String wkt, int notation, int mode);
  static native String[] nativeToMilitaryGrid(int mode, int digits, boolean rounding, boolean addSpaces,
                                              double[][] points, int wkid);
  static native double[][] nativeFromMilitaryGrid(String[] mgrs, int mode, int wkid);
}
