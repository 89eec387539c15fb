package com.kaldo.android.map;

/** The map surface: the map, its device and its layer list. */
public class MapSurface {
  public volatile int renderRequests;
  public volatile boolean lastAnimating;
  public volatile int spatialReferenceInitializations;

  synchronized void requestRender(boolean animating) {
    lastAnimating = animating;
    ++renderRequests;
    notifyAll();
  }

  void spatialReferenceInitialized() {
    ++spatialReferenceInitializations;
  }

  /** Waits until more than `seen` render requests arrived; false on timeout. */
  public synchronized boolean awaitRenderRequest(int seen, long millis) throws InterruptedException {
    long end = System.currentTimeMillis() + millis;
    while (renderRequests <= seen) {
      long left = end - System.currentTimeMillis();
      if (left <= 0) return false;
      wait(left);
    }
    return true;
  }

  native long nativeMapCreate(int unused1, int unused2, int unused3, float pixelsPerInch);
  native long nativeDeviceCreate();
  native void nativeMapSetup(long map, int width, int height);
  native void nativeMapRender(long map, long device);
  native void nativePulse(long map);
  native void nativeMapPause(long map, boolean release, long device);
  native void nativeMapUnPause(long map, long device);
  native void nativeMapRelease(long map);
  native void nativeLock(long map);
  native void nativeUnlock(long map);
  native void nativeForceRedraw(long map);
  native void nativeSetAnimating(long map, boolean animating);
  native void nativeSetInteracting(long map, boolean interacting);
  native int nativeMapAddLayer(long map, long layer, int index);
  native void nativeMapRemoveLayerAtIndex(long map, int unused1, int unused2, int index);
  native int nativeMapGetLayerCount(long map);

  // Images, background, magnifier and the GPS layer.
  native void nativeSetBackground(long map, int[] clearColour, int[] gridColour, float gridSize, float lineWidth);
  native boolean nativeMapRenderToFile(long map, int unused1, int unused2, android.graphics.Bitmap bitmap, long device);
  native void nativeCreateGraphicImage(int unused1, int unused2, String symbolJson, int background,
                                       android.graphics.Bitmap bitmap, byte[] geometry);
  native void nativeCreateGraphicImages(long passThrough, int count, String[] symbols, byte[][] geometries, int unused1,
                                        int unused2, int background, android.graphics.Bitmap[] bitmaps);
  native void nativeInitMagnifier(long map, android.graphics.Bitmap mask, android.graphics.Bitmap overlay);
  native void nativeDisplayMagnifierAt(long map, float x, float y);
  native void nativeToggleMagnifier(long map, boolean visible);
  native long nativeGetGPSLayer(long map);

  // Navigation and view.
  native void nativeMapPan(long map, float dx, float dy, boolean animated);
  native void nativeMapZoom(long map, double factor);
  native void nativeMapZoomAt(long map, double factor, float x, float y, boolean animated);
  native void nativeMapSetScale(long map, double scale, boolean animated);
  native void nativeMapSetScaleAt(long map, double scale, double x, double y);
  native void nativeMapSetResolution(long map, double resolution, boolean animated);
  native void nativeMapSetResolutionAt(long map, double resolution, float x, float y, boolean animated);
  native void nativeMapSetMapAnchor(long map, double x, double y, boolean animated);
  native void nativeMapSetOrientation(long map, double angle, boolean animated);
  native void nativeMapSetOrientationAt(long map, double angle, float x, float y, boolean animated);
  native double nativeMapGetScale(long map);
  native double nativeMapGetResolution(long map);
  native double nativeMapGetOrientation(long map);
  native double nativeGetMinResolution(long map);
  native double nativeGetMaxResolution(long map);
  native void nativeSetMinResolution(long map, double value);
  native void nativeSetMaxResolution(long map, double value);
  native double nativeGetMinScale(long map);
  native double nativeGetMaxScale(long map);
  native void nativeSetMinScale(long map, double value);
  native void nativeSetMaxScale(long map, double value);
  native double[] nativeMapGetMapAnchor(long map);
  native float[] nativeMapToScreenPoint(long map, double x, double y);
  native double[] nativeMapToMapPoint(long map, float sx, float sy);
  native double[] nativeMapGetMaxExtent(long map);
  native void nativeMapSetMaxExtent(long map, double xmin, double ymin, double xmax, double ymax);
  native void nativeMapSetExtent(long map, double xmin, double ymin, double xmax, double ymax);
  native double[] nativeQueryExtent(long map);
  native boolean nativeSetSpatialReference(long map, int wkid, String wkt, double xmin, double ymin, double xmax,
                                           double ymax);
  native String[] nativeMapGetSpatialReference(long map);
  native void nativeEnableWrapAround(long map);
  native void nativeDisableWrapAround(long map);
  native boolean nativeIsWrapAroundEnabled(long map);
  native void nativeSetSelectionColorWidth(long map, int size);
}
