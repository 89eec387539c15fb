package com.kaldo.core.internal.util;

import com.kaldo.core.geodatabase.Geodatabase;

/** What the local query benchmark calls from C++: a geodatabase opened, one query to JSON. */
final class LocalQueryBench {
  static {
    System.loadLibrary("pelltide_java");
  }

  private LocalQueryBench() {}

  static long open(String path) {
    return Geodatabase.nativeOpen(path);
  }

  static String query(long geodatabase, String json) {
    return LocalGDBUtil.nativeQueryAggregate(geodatabase, 0, json);
  }
}
