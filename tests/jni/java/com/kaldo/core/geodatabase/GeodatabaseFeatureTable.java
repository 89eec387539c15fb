package com.kaldo.core.geodatabase;

/** The feature table natives: schema, counts and identifiers. */
public final class GeodatabaseFeatureTable {
  private GeodatabaseFeatureTable() {}

  public static native String nativeGetSchema(long geodatabaseHandle, int layerId);
  public static native boolean nativeIsTable(long geodatabaseHandle, int layerId);
  public static native boolean nativeAttachmentsEnabled(long geodatabaseHandle, int layerId);
  public static native long nativeGetAddCount(long geodatabaseHandle, int layerId);
  public static native long nativeGetDeleteCount(long geodatabaseHandle, int layerId);
  public static native long nativeGetUpdateCount(long geodatabaseHandle, int layerId);
  public static native long nativeGetRowCount(long geodatabaseHandle, int layerId);
  public static native String nativeGetRowId(long geodatabaseHandle, int layerId);
  public static native String nativeGetGlobalId(long geodatabaseHandle, int layerId);
  public static native int nativeGetSpatialReference(long geodatabaseHandle, int layerId);
  public static native double[] nativeGetExtent(long geodatabaseHandle, int layerId);
  public static native long[] nativeCheckIDs(long geodatabaseHandle, int layerId, long[] ids);
  public static native void nativeRevertChanges(long geodatabaseHandle, int layerId);
  public static native long[] nativeAddFeature(long geodatabaseHandle, int layerId, String features);
  public static native void nativeUpdateGeometry(long geodatabaseHandle, int layerId, long objectId, byte[] shape);
  public static native void nativeUpdateAttributes(long geodatabaseHandle, int layerId, long objectId, String features);
  public static native void nativeDeleteRows(long geodatabaseHandle, int layerId, long[] objectIds);
  public static native long nativeImportFeatureFromJSON(long geodatabaseHandle, int layerId, String feature, boolean flag);
  public static native byte[] nativeGetGeometry(long geodatabaseHandle, int layerId, long objectId);
  public static native String nativeGetAttributes(long geodatabaseHandle, int layerId, long objectId);
  public static native String nativeGetInsertedRows(long geodatabaseHandle, int layerId, boolean includeGeometry);
  public static native String nativeGetDeletedRows(long geodatabaseHandle, int layerId, boolean includeGeometry);
  public static native String nativeGetChangedRows(long geodatabaseHandle, int layerId, boolean includeGeometry);
  public static native long nativeAddAttachment(long geodatabaseHandle, int layerId, long objectId, String filePath,
                                               String contentType, String name);
  public static native void nativeUpdateAttachment(long geodatabaseHandle, int layerId, long objectId, long attachmentId,
                                                   String filePath, String contentType, String name);
  public static native void nativeDeleteAttachment(long geodatabaseHandle, int layerId, long objectId, long attachmentId);
  public static native String nativeQueryAttachmentInfos(long geodatabaseHandle, int layerId, long objectId);
  public static native byte[] nativeRetrieveAttachment(long geodatabaseHandle, int layerId, long objectId, long attachmentId);
}
