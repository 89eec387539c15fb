package com.kaldo.core.geodatabase;

/** The feature service table natives: uploads of local edits and imports of the service's files. */
public class GeodatabaseFeatureServiceTable {
  private GeodatabaseFeatureServiceTable() {}

  // Upload.
  public static native long nativeStartUploadFeatures(long geodatabaseHandle, int layerId);
  public static native long nativeStartUploadAttachments(long geodatabaseHandle, int layerId);
  public static native String nativeGetInsertedAttachmentJSONMap(long geodatabaseHandle, int layerId);
  public static native String nativeGetUpdatedAttachmentJSONMap(long geodatabaseHandle, int layerId);
  public static native String nativeGetDeletedAttachmentJSONMap(long geodatabaseHandle, int layerId);
  public static native void nativeAcknowledgeServiceFeatureEdits(long geodatabaseHandle, int layerId, long uploadMoment,
                                                                 long[] localIds, long[] serverIds, long[] pendingIds);
  public static native void nativeAcknowledgeServiceAttachmentEdits(long geodatabaseHandle, int layerId,
                                                                    long uploadMoment, long[] localIds,
                                                                    long[] serverIds, long[] pendingIds);
  public static native void nativeDeleteAllRows(long geodatabaseHandle, int layerId, boolean includeEdits);
  public static native boolean nativeFeatureHasNoAttachments(long geodatabaseHandle, int layerId, long featureObjectId);

  // Import.
  public static native void nativeImportFeaturesByFilePath(long geodatabaseHandle, int layerId, String filePath,
                                                           boolean replaceUnedited);
  public static native void nativeImportAttachmentInfosByFilePath(long geodatabaseHandle, int layerId,
                                                                  long featureObjectId, String filePath);
  public static native void nativeImportAttachmentByFilePath(long geodatabaseHandle, int layerId, long featureObjectId,
                                                             long attachmentId, String filePath);
}
