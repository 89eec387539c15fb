package com.kaldo.android.map;

import android.graphics.Bitmap;
import com.kaldo.core.geometry.GeometryExample;
import com.kaldo.test.Gl;

/**
 * A map drawn from Java into a bitmap: a map surface and its device, a
 * graphics layer with one red square in Web Mercator (3857), frames
 * rendered when the map asks for them, and the pixels checked.
 *
 * The map draws with OpenGL ES 2 on the thread whose context is current. On
 * a device that is the GL view's render thread; here (no display) the Java
 * tests' GL library makes a surfaceless EGL context with a frame buffer
 * current on this thread, and reads the frames back into the bitmap.
 *
 * Checks its own answers: prints "ok" or "FAIL" per check and exits 1 on
 * any failure.
 */
public final class MapExample {
  private MapExample() {}

  static final int SIZE = 64;
  static final String RED_FILL = "{\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[255,0,0,255]}";

  private static int failures = 0;

  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok   " : "FAIL ") + what);
    if (!ok) ++failures;
  }

  static boolean red(Bitmap frame, int x, int y) {
    int[] p = frame.rgba(x, y);
    return p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255;
  }

  /**
   * Renders, then waits for the map's next "requestRender", until the frame
   * shows the square in the middle (or 20 s pass). The map prepares frames on
   * a pulse thread of its own: the first renders may show no layer yet.
   */
  static boolean renderUntilDrawn(MapSurface surface, long map, long device, Bitmap frame)
      throws InterruptedException {
    long end = System.currentTimeMillis() + 20000;
    while (System.currentTimeMillis() < end) {
      int seen = surface.renderRequests;
      surface.nativeMapRender(map, device);
      if (Gl.readPixels(frame) && red(frame, SIZE / 2, SIZE / 2)) return true;
      surface.awaitRenderRequest(seen, 200);
    }
    return false;
  }

  public static void main(String[] args) throws InterruptedException {
    System.loadLibrary("pelltide_java");
    System.loadLibrary("pelltide_java_gl_test");
    check(Gl.makeCurrent(SIZE, SIZE), "a GL context current on this thread");

    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, SIZE, SIZE);

    // A graphics layer (kind 1) over 0…1000 m both ways, its square covering
    // the middle half; the first layer's spatial reference becomes the map's.
    GraphicsLayer layer = new GraphicsLayer();
    long graphics = layer.nativeCreateLayer(1, 0);
    layer.nativeInitialize(graphics, null, 3857, 0, 0, 1000, 1000);
    int id = layer.nativeAddGraphic(graphics, RED_FILL,
        GeometryExample.polygon(250, 250, 250, 750, 750, 750, 750, 250, 250, 250), null, null, 0);
    check(layer.nativeGetNumberOfGraphics(graphics) == 1, "one graphic in the layer (id " + id + ")");
    check(surface.nativeMapAddLayer(map, graphics, -1) == 0, "the layer first in the map");

    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    check(renderUntilDrawn(surface, map, device, frame), "the red square drawn in the middle");
    check(red(frame, 20, 44) && !red(frame, 4, 4) && !red(frame, 60, 60),
          "red inside the square, the background outside");

    // Pause (releasing the GL resources), then release the map and layer:
    // every handle goes back exactly once.
    surface.nativeMapPause(map, true, device);
    surface.nativeMapRelease(map);
    layer.nativeRelease(graphics);
    Gl.release();
    if (failures > 0) System.exit(1);
  }
}
