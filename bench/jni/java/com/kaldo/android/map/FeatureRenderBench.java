package com.kaldo.android.map;

import android.graphics.Bitmap;

/**
 * What the map image benchmark calls from C++: a map surface showing a
 * local feature layer over a feature cache file, drawn until settled, then
 * frames rendered into a Java bitmap through the render-to-bitmap native.
 */
final class FeatureRenderBench {
  static {
    System.loadLibrary("pelltide_java");
  }

  private FeatureRenderBench() {}

  static final FeatureLayer LAYER = new FeatureLayer();
  static final MapSurface SURFACE = new MapSurface();
  static Bitmap bitmap;

  /** {map, device, layer}: a map of size × size pixels over the cache's first table, drawn until quiet. */
  static long[] newMap(String path, int size, long quietMillis) throws InterruptedException {
    long layer = LAYER.nativeCreateLayer();
    if (!LAYER.nativeInitialize(layer, path, 0)) throw new IllegalStateException("no layer");
    long map = SURFACE.nativeMapCreate(0, 0, 0, 96f);
    long device = SURFACE.nativeDeviceCreate();
    SURFACE.nativeMapSetup(map, size, size);
    SURFACE.nativeSetBackground(map, new int[] {255, 255, 255, 255}, new int[] {0, 0, 0, 0}, 0, 0);
    SURFACE.nativeMapAddLayer(map, layer, -1);
    SURFACE.nativeMapUnPause(map, device);
    for (;;) {
      int seen = SURFACE.renderRequests;
      SURFACE.nativeMapRender(map, device);
      if (!SURFACE.awaitRenderRequest(seen, quietMillis)) break;
    }
    bitmap = new Bitmap(size, size, Bitmap.RGBA_8888);
    return new long[] {map, device, layer};
  }

  /** One frame into the bitmap; the green byte of its pixel (x, y) (-1 when refused). */
  static int render(long map, long device, int x, int y) {
    if (!SURFACE.nativeMapRenderToFile(map, 0, 0, bitmap, device)) return -1;
    return bitmap.rgba(x, y)[1];
  }

  static void release(long map, long device, long layer) {
    SURFACE.nativeMapPause(map, false, device);
    SURFACE.nativeMapRelease(map);
    LAYER.nativeRelease(layer);
  }
}
