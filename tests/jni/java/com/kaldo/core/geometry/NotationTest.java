package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

/** The coordinate notation natives. */
public final class NotationTest {
  static final String GEOMETRIES = "Error: Conversion of one or more geometries failed. Please check whether input is valid. ";
  static final String COORDINATES = "Error: Conversion of one or more coordinates failed. Please check whether input is valid. ";

  public static void main(String[] args) {
    load("pelltide_java");
    double[][] origin = {{0, 0}};
    double[][] two = {{0, 0}, {10.5, 51.25}};

    // Points to texts and back for every notation; texts read back near the points.
    // code to texts, code to points, mode, precision, tolerance of the round trip (degrees)
    int[][] notations = {{21, 1, 0, 4}, {22, 2, 0, 6}, {23, 3, 0, 2}, {24, 4, 1, 0}, {25, 5, 0, 8},
                         {26, 6, 0, 5}, {27, 7, 0, 5}, {28, 8, 1, 0}};
    double[] tolerance = {1e-4, 1e-6, 1e-3, 0.05, 1e-4, 1e-4, 1e-4, 0.01};
    for (int i = 0; i < notations.length; ++i) {
      int[] n = notations[i];
      double tol = tolerance[i];
      String[] texts = SpatialReference.nativeFromPoints(two, 4326, null, n[0], n[2], n[3], false, false);
      equal("two texts in notation " + n[0], 2, () -> texts == null ? -1 : texts.length);
      double[][] back = SpatialReference.nativeToPoints(texts, 4326, null, n[1], n[2]);
      for (int k = 0; k < 2; ++k) {
        int j = k;
        near("notation " + n[0] + " round trip of point " + k, two[k], tol, () -> back[j]);
      }
    }
    equal("MGRS of the origin", new String[] {"31NAA6602100000"},
          () -> SpatialReference.nativeFromPoints(origin, 4326, null, 26, 0, 5, false, false));
    equal("MGRS with spaces", new String[] {"31N AA 66021 00000"},
          () -> SpatialReference.nativeFromPoints(origin, 4326, null, 26, 0, 5, false, true));

    // Codes of the other direction, or of nothing, convert nothing.
    equal("points with a strings-to-points code", null, () -> SpatialReference.nativeFromPoints(origin, 4326, null, 1, 0, 5, false, false));
    equal("strings with a points-to-strings code", null,
          () -> SpatialReference.nativeToPoints(new String[] {"31NAA6602100000"}, 4326, null, 21, 0));
    raisesStartingWith("unreadable MGRS", COORDINATES, () -> SpatialReference.nativeToPoints(new String[] {"ZZZ"}, 4326, null, 6, 0));
    raisesStartingWith("short point", GEOMETRIES, () -> SpatialReference.nativeFromPoints(new double[][] {{1}}, 4326, null, 22, 0, 5, false, false));
    raisesStartingWith("null point", GEOMETRIES, () -> SpatialReference.nativeFromPoints(new double[][] {null}, 4326, null, 22, 0, 5, false, false));
    raisesStartingWith("no points", GEOMETRIES, () -> SpatialReference.nativeFromPoints(null, 4326, null, 22, 0, 5, false, false));
    raises("notation without a spatial reference", "Error: Invalid Spatial Reference. ",
           () -> SpatialReference.nativeFromPoints(origin, 0, null, 22, 0, 5, false, false));

    // The military grid natives.
    equal("military grid of the origin", new String[] {"31NAA6602100000"},
          () -> SpatialReference.nativeToMilitaryGrid(0, 5, false, false, origin, 4326));
    equal("digits above 8 are 8", SpatialReference.nativeToMilitaryGrid(0, 8, false, false, two, 4326),
          () -> SpatialReference.nativeToMilitaryGrid(0, 12, false, false, two, 4326));
    equal("mode 300 is mode 0", SpatialReference.nativeToMilitaryGrid(0, 5, false, false, two, 4326),
          () -> SpatialReference.nativeToMilitaryGrid(300, 5, false, false, two, 4326));
    equal("spaces between the parts", new String[] {"31N AA 66021 00000"},
          () -> SpatialReference.nativeToMilitaryGrid(0, 5, false, true, origin, 4326));
    equal("no points, no texts", null, () -> SpatialReference.nativeToMilitaryGrid(0, 5, false, false, new double[0][], 4326));
    raises("military grid of wkid 0", "Error: Invalid Spatial Reference. ",
           () -> SpatialReference.nativeToMilitaryGrid(0, 5, false, false, origin, 0));
    raises("negative digits", "to_military_grid: numOfDigits",
           () -> SpatialReference.nativeToMilitaryGrid(0, -1, false, false, origin, 4326));
    near("from the military grid", new double[] {0, 0}, 1e-4,
         () -> SpatialReference.nativeFromMilitaryGrid(new String[] {"31NAA6602100000"}, 0, 4326)[0]);
    raisesStartingWith("unreadable military grid", GEOMETRIES,
                       () -> SpatialReference.nativeFromMilitaryGrid(new String[] {"nonsense"}, 0, 4326));
    raises("from the military grid of an unknown wkid", "Error: Invalid Spatial Reference. ",
           () -> SpatialReference.nativeFromMilitaryGrid(new String[] {"31NAA6602100000"}, 0, 77));
    finish();
  }
}
