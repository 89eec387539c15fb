package com.kaldo.core.internal.symbol.advanced;

/** The message processor natives of the internal class. */
public final class MessageProcessorInternal {
  private MessageProcessorInternal() {}

  public static native long nativeCreateMessageProcessor(String type, long groupLayer, long callback,
                                                         String dictionaryPath, double globalScaleFactor);
  public static native void nativeSetDefaultSpatialReference(long handle, int wkid, String wkt);
  public static native String[] nativeGetDefaultSpatialReference(long handle);
  public static native int nativeGetGraphicID(long handle, String messageId);
  public static native String[] nativeGetMessageTypes(long handle);
  public static native String[] nativeGetGraphic(long handle, String messageId);
  public static native boolean nativeProcessMessage(long handle, String messageId, String attributesJson);
  public static native String nativeCreateMessageFrom(long handle, String messageId);
  public static native String nativeCreateMessageFromGraphicID(long handle, int graphicId);
}
