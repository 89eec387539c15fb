package com.kaldo.core.internal.util;

/** The local query natives over one layer of an open geodatabase. */
public final class LocalGDBUtil {
  private LocalGDBUtil() {}

  public static native long[] nativeQueryIds(long geodatabaseHandle, int layerId, String queryJson);
  public static native String nativeQueryAggregate(long geodatabaseHandle, int layerId, String queryJson);
  public static native String nativeRelatedQueryIds(long geodatabaseHandle, int layerId, String queryJson);
}
