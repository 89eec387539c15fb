package com.kaldo.core.geodatabase;

/** The geodatabase natives: open, create, release, layers and tables. */
public final class Geodatabase {
  private Geodatabase() {}

  public static native void nativeSetTempDir(String directory);
  public static native long nativeOpen(String path);
  public static native long nativeCreate(String layerJson, String serviceUrl, String path, int wkid);
  public static native boolean nativeRelease(long geodatabaseHandle);
  public static native int[] nativeGetLayerIds(long geodatabaseHandle);
  public static native String[] nativeGetLayerNames(long geodatabaseHandle);
  public static native int nativeGetLayerId(long geodatabaseHandle, int index);
  public static native int nativeGetTableIndex(long geodatabaseHandle, int layerId);
  public static native boolean nativeCheckTableValid(long geodatabaseHandle, int layerId);
  public static native String nativeGetServiceURL(long geodatabaseHandle);
}
