package com.kaldo.core.geodatabase;

/** The geodatabase natives: open, create, release, layers and tables, and replica sync. */
public final class Geodatabase {
  private Geodatabase() {}

  public static native void nativeSetTempDir(String directory);
  public static native long nativeOpen(String path);
  /**
   * A new geodatabase file at {@code path} with one layer described by {@code layerJson} and a local
   * replica. The file stays when the last handle of it is released. A geodatabase already at
   * {@code path} is replaced; any other file there is refused with a RuntimeException carrying the
   * text of geodatabase error 25 ("File exists, but is not a SQLite database.") and the path, and
   * left as it is. A null, empty or blank (String.isBlank) path, and a wkid of 1 or more that no
   * spatial reference has, are refused before any file is made. A failure returns -1.
   */
  public static native long nativeCreate(String layerJson, String serviceUrl, String path, int wkid);
  public static native boolean nativeRelease(long geodatabaseHandle);
  public static native int[] nativeGetLayerIds(long geodatabaseHandle);
  public static native String[] nativeGetLayerNames(long geodatabaseHandle);
  public static native int nativeGetLayerId(long geodatabaseHandle, int index);
  public static native int nativeGetTableIndex(long geodatabaseHandle, int layerId);
  public static native boolean nativeCheckTableValid(long geodatabaseHandle, int layerId);
  public static native String nativeGetServiceURL(long geodatabaseHandle);
  public static native String nativeGetSyncParameters(long geodatabaseHandle);
  public static native void nativeSetSyncParameters(long geodatabaseHandle, String syncParametersJson);
  public static native void nativeCreateDeltaDatabase(long geodatabaseHandle, String deltaPath);
  public static native void nativeAcknowledgeUpload(long geodatabaseHandle);
  public static native void nativeAcknowledgeUploadByIds(long geodatabaseHandle, int[] layerIds);
  public static native String nativeSyncServerDeltaDatabase(long geodatabaseHandle, String deltaPath);
  public static native boolean nativeIsSyncEnabled(long geodatabaseHandle);
  public static native boolean nativeHasChanges(long geodatabaseHandle);
}
