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
}
