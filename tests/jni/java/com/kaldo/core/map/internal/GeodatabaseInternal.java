package com.kaldo.core.map.internal;

/** The internal twin of the geodatabase class, on the same handles. */
public final class GeodatabaseInternal {
  private GeodatabaseInternal() {}

  public static native void nativeSetTempDir(String directory);
  public static native long nativeOpen(String path);
  public static native void nativeRelease(long geodatabaseHandle);
  public static native String[] nativeGetLayerNames(long geodatabaseHandle);
  public static native String nativeGetSyncParameters(long geodatabaseHandle);
  public static native void nativeSetSyncParameters(long geodatabaseHandle, String syncParametersJson);
  public static native void nativeCreateDeltaDatabase(long geodatabaseHandle, String deltaPath);
  public static native void nativeAcknowledgeUpload(long geodatabaseHandle);
  public static native void nativeSyncServerDeltaDatabase(long geodatabaseHandle, String deltaPath);
}
