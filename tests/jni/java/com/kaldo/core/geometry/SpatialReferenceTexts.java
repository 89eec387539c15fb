package com.kaldo.core.geometry;

/** Well-known texts of spatial reference IDs, for the tests of other packages. */
public final class SpatialReferenceTexts {
  private SpatialReferenceTexts() {}

  public static String of(int wkid) {
    return SpatialReference.nativeGetWKT(wkid);
  }
}
