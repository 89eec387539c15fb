package com.kaldo.android.map;

/** The base of every layer: the natives common to all layer handles. */
public class Layer {
  /** Statuses reported through updateSpatialReferenceStatus, in order. */
  public final java.util.List<Integer> statuses = java.util.Collections.synchronizedList(new java.util.ArrayList<>());

  void updateSpatialReferenceStatus(int status) {
    statuses.add(status);
  }

  native void nativeSetInitialExtent(long layer, double xmin, double ymin, double xmax, double ymax);
  native double[] navtiveGetInitialExtent(long layer);
  native void nativeSetFullExtent(long layer, double xmin, double ymin, double xmax, double ymax);
  native double[] nativeGetFullExtent(long layer);
  native void nativeSetVisible(long layer, boolean visible);
  native void nativeSetOpacity(long layer, float opacity);
  native double nativeGetMinScale(long layer);
  native double nativeGetMaxScale(long layer);
  native void nativeSetMinScale(long layer, double scale);
  native void nativeSetMaxScale(long layer, double scale);
  native void nativeSetName(long layer, String name);
  native long nativeLock(long layer);
  native long nativeUnlock(long layer);
  native void nativeRelease(long layer);
  native void nativeSetRenderPixelsPerInch(long layer, float ppi);
  native float nativeGetRenderPixelsPerInch(long layer);
}
