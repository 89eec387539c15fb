package com.kaldo.core.geodatabase;

/** What the feature read benchmark calls from C++: a geodatabase opened, then every row's attributes read. */
final class FeatureReadBench {
  static {
    System.loadLibrary("pelltide_java");
  }

  private FeatureReadBench() {}

  static long open(String path) {
    return Geodatabase.nativeOpen(path);
  }

  /** The attribute JSON of each row of the ids; the total of the texts' lengths. */
  static long readAll(long geodatabase, long[] ids) {
    long total = 0;
    for (long id : ids) {
      String attributes = GeodatabaseFeatureTable.nativeGetAttributes(geodatabase, 0, id);
      if (attributes == null) return -1;
      total += attributes.length();
    }
    return total;
  }
}
