package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

/** The spatial reference natives against known systems. */
public final class SpatialReferenceTest {
  static final String M1 = "Error: Invalid Spatial Reference. ", M2 = "Invalid SpatialReference.";

  public static void main(String[] args) {
    load("pelltide_java");
    // wkid, type, unit, GCS, old ID, latest ID
    int[][] systems = {
      {4326, 1, 9102, 4326, 4326, 4326},
      {4267, 1, 9102, 4267, 4267, 4267},
      {3857, 2, 9001, 4326, 102100, 3857},
      {102100, 2, 9001, 4326, 102100, 3857},
      {32632, 2, 9001, 4326, 32632, 32632},
    };
    for (int[] s : systems) {
      int wkid = s[0];
      equal("type of " + wkid, s[1], () -> SpatialReference.nativeGetCoordinateSystemType(wkid));
      equal("unit of " + wkid, s[2], () -> SpatialReference.nativeGetUnit(wkid));
      equal("GCS of " + wkid, s[3], () -> SpatialReference.nativeGetGCS(wkid));
      equal("old ID of " + wkid, s[4], () -> SpatialReference.nativeGetOldID(wkid));
      equal("latest ID of " + wkid, s[5], () -> SpatialReference.nativeGetLatestID(wkid));
      String wkt = SpatialReference.nativeGetWKT(wkid);
      equal("text of " + wkid + " names its kind", true, () -> wkt.startsWith(s[1] == 1 ? "GEOGCS[" : "PROJCS["));
      equal("ID of the text of " + wkid, s[5], () -> SpatialReference.nativeGetWKID(wkt));
      equal("type from the text of " + wkid, s[1], () -> SpatialReference.nativeGetCoordinateSystemTypeFromWKT(wkt));
      equal("old ID from the text of " + wkid, s[4], () -> SpatialReference.nativeGetOldIDFromWKT(wkt));
      equal("latest ID from the text of " + wkid, s[5], () -> SpatialReference.nativeGetLatestIDFromWKT(wkt));
    }
    equal("the tolerances of 4326 (xy, z, m) differ from one another", true, () ->
          SpatialReference.nativeGetTolerance(4326, 0) > 0 && SpatialReference.nativeGetTolerance(4326, 1) > 0
          && SpatialReference.nativeGetTolerance(4326, 0) != SpatialReference.nativeGetTolerance(4326, 1));
    for (int semantics : new int[] {9, -1, 8})
      equal("semantics " + semantics + " asks the xy tolerance", SpatialReference.nativeGetTolerance(4326, 0),
            () -> SpatialReference.nativeGetTolerance(4326, semantics));
    equal("id tolerance of 4326", 0.0, () -> SpatialReference.nativeGetTolerance(4326, 3));
    double[] mercator = SpatialReference.nativeGetPannableExtent(3857);
    near("pannable extent of 3857: the world's width, symmetric heights (xmin, ymin, xmax, ymax)",
         new double[] {-20037508.342789244, 20037508.342789244, 0}, 1e-3,
         () -> new double[] {mercator[0], mercator[2], mercator[1] + mercator[3]});
    near("pannable extent of 4326", new double[] {-180, -90, 180, 90}, 1e-9, () -> SpatialReference.nativeGetPannableExtent(4326));
    equal("no convergence in a geographic system", 0.0, () -> SpatialReference.nativeGetConvergenceAngle(10, 10, 4326));
    equal("convergence off the central meridian of UTM 32N", true,
          () -> SpatialReference.nativeGetConvergenceAngle(300000, 5500000, 32632) != 0.0);

    // What cannot be made.
    equal("ID of no text", -1, () -> SpatialReference.nativeGetWKID(null));
    raises("ID of an unreadable text", M1, () -> SpatialReference.nativeGetWKID("PROJCS[nonsense"));
    raises("ID of an empty text", M1, () -> SpatialReference.nativeGetWKID(""));
    equal("text of wkid 0", null, () -> SpatialReference.nativeGetWKT(0));
    raises("text of an unknown wkid", M1, () -> SpatialReference.nativeGetWKT(77));
    raises("unit of wkid 0", M1, () -> SpatialReference.nativeGetUnit(0));
    raises("tolerance of an unknown wkid", M1, () -> SpatialReference.nativeGetTolerance(77, 0));
    raises("extent of wkid 0", M1, () -> SpatialReference.nativeGetPannableExtent(0));
    raises("convergence of wkid 0", M1, () -> SpatialReference.nativeGetConvergenceAngle(0, 0, 0));
    for (String wkt : new String[] {"GEOGCS[nonsense", ""}) {
      raises("old ID of \"" + wkt + "\"", M2, () -> SpatialReference.nativeGetOldIDFromWKT(wkt));
      raises("latest ID of \"" + wkt + "\"", M2, () -> SpatialReference.nativeGetLatestIDFromWKT(wkt));
      raises("type of \"" + wkt + "\"", M2, () -> SpatialReference.nativeGetCoordinateSystemTypeFromWKT(wkt));
    }
    equal("type of no text", -1, () -> SpatialReference.nativeGetCoordinateSystemTypeFromWKT(null));
    finish();
  }
}
