package com.kaldo.android.map;

import java.nio.ByteBuffer;

/**
 * What the graphics bridge benchmark calls from C++: 10^4 point graphics
 * added through the graphics layer natives, and frames of a map surface
 * holding them rendered through its native.
 */
final class GraphicsBench {
  static {
    System.loadLibrary("pelltide_java");
  }

  private GraphicsBench() {}

  static final GraphicsLayer LAYER = new GraphicsLayer();
  static final MapSurface SURFACE = new MapSurface();

  /** A GPU graphics layer in Web Mercator over the extent. */
  static long newLayer(double size) {
    long layer = LAYER.nativeCreateLayer(1, 0);
    LAYER.nativeInitialize(layer, null, 3857, 0, 0, size, size);
    return layer;
  }

  /** One bulk add of the graphics; the number of ids given. */
  static int add(long layer, ByteBuffer[] symbols, byte[][] geometries) {
    int[] ids = LAYER.nativeAddGraphics(layer, symbols, geometries, null, null, null);
    return ids == null ? -1 : ids.length;
  }

  static void removeAll(long layer) {
    LAYER.nativeRemoveAll(layer);
  }

  static void release(long layer) {
    LAYER.nativeRelease(layer);
  }

  /** A map of size × size pixels showing the layer, drawn until no render request came for quietMillis. */
  static long[] newMap(long layer, int size, long quietMillis) throws InterruptedException {
    long map = SURFACE.nativeMapCreate(0, 0, 0, 96f);
    long device = SURFACE.nativeDeviceCreate();
    SURFACE.nativeMapSetup(map, size, size);
    SURFACE.nativeMapAddLayer(map, layer, -1);
    SURFACE.nativeMapUnPause(map, device);
    for (;;) {
      int seen = SURFACE.renderRequests;
      SURFACE.nativeMapRender(map, device);
      if (!SURFACE.awaitRenderRequest(seen, quietMillis)) break;
    }
    return new long[] {map, device};
  }

  static void render(long map, long device) {
    SURFACE.nativeMapRender(map, device);
  }

  static void releaseMap(long map, long device) {
    SURFACE.nativeMapPause(map, false, device);
    SURFACE.nativeMapRelease(map);
  }
}
