package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Gl;

/**
 * Dynamic map-image layers from Java: zero-handle defaults, initialisation
 * and its refusals, the supported spatial references as the map checks
 * them, then on a map drawn on GL the "requestImage" callback from the
 * Pulse thread answered by a Java thread with a PNG of the requested size
 * (the frame shows it), a refresh asking again, an empty image clearing it,
 * and the display adjustments.
 */
public final class DynamicLayerTest {
  static final int SIZE = MapSurfaceTest.SIZE;

  /** Waits until more than `seen` requests have arrived (or 20 s pass); the last one, or null. */
  static double[] awaitRequest(DynamicLayer layer, MapSurface surface, long map, long device, int seen)
      throws InterruptedException {
    long end = System.currentTimeMillis() + 20000;
    while (System.currentTimeMillis() < end) {
      synchronized (layer.requests) {
        if (layer.requests.size() > seen) return layer.requests.get(layer.requests.size() - 1);
      }
      surface.nativeForceRedraw(map);
      surface.nativeMapRender(map, device);
      synchronized (layer.requests) {
        layer.requests.wait(20);
      }
    }
    return null;
  }

  /** Answers a request from another Java thread with a solid PNG of its size. */
  static void answer(DynamicLayer layer, long handle, double[] request, int r, int g, int b) throws Exception {
    byte[] png = TiledServiceLayerTest.png((int) request[0], (int) request[1], r, g, b);
    Thread thread = new Thread(() -> layer.nativeSetImage(handle, request[2], request[3], request[4], request[5], png,
                                                          png.length));
    thread.start();
    thread.join();
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    DynamicLayer layer = new DynamicLayer();

    // Handle 0.
    equal("initialise 0", false, () -> layer.nativeInitialize(0, 3857, null, 0, 0, 1, 1, null, null, false));
    equal("brightness of 0", 0.0f, () -> layer.nativeGetBrightness(0));
    equal("0 does nothing", true, () -> {
      layer.nativeRefresh(0);
      layer.nativeSetImage(0, 0, 0, 1, 1, new byte[1], 1);
      layer.nativeSetGamma(0, 1);
      return true;
    });

    // Initialisation: an extent without area or no spatial reference is
    // refused and leaves the layer uninitialised; once only.
    long h = layer.nativeCreateLayer();
    equal("a layer handle", true, () -> h != 0);
    equal("xmin = xmax", false, () -> layer.nativeInitialize(h, 3857, null, 5, 0, 5, 1000, null, null, false));
    equal("ymax < ymin", false, () -> layer.nativeInitialize(h, 3857, null, 0, 10, 1000, 0, null, null, false));
    equal("no spatial reference", false, () -> layer.nativeInitialize(h, 0, null, 0, 0, 1000, 1000, null, null, false));
    equal("initialised", true, () -> layer.nativeInitialize(h, 3857, null, 0, 0, 1000, 1000, null, null, false));
    raises("a second initialisation", "Layer has already been initialized!",
           () -> layer.nativeInitialize(h, 3857, null, 0, 0, 1000, 1000, null, null, false));
    GraphicsLayer graphics = new GraphicsLayer();
    long g = graphics.nativeCreateLayer(1, 0);
    raises("a graphics layer handle", "The layer handle is not a dynamic layer.", () -> layer.nativeRefresh(g));
    raises("data shorter than its length", "The image data is shorter than its length.",
           () -> layer.nativeSetImage(h, 0, 0, 1, 1, new byte[3], 4));

    // Display adjustments.
    layer.nativeSetBrightness(h, 0.25f);
    layer.nativeSetContrast(h, -0.5f);
    layer.nativeSetGamma(h, 2f);
    equal("adjustments", "0.25 -0.5 2.0", () -> layer.nativeGetBrightness(h) + " " + layer.nativeGetContrast(h) + " "
        + layer.nativeGetGamma(h));
    layer.nativeSetBrightness(h, 0f);
    layer.nativeSetContrast(h, 0f);
    layer.nativeSetGamma(h, 0f);

    equal("GL context current", true, () -> Gl.makeCurrent(SIZE, SIZE));

    // Supported spatial references, as a map in WGS 84 checks them: an
    // absent entry is kept in the list and matches nothing.
    {
      MapSurface surface = new MapSurface();
      long map = surface.nativeMapCreate(0, 0, 0, 96f);
      long device = surface.nativeDeviceCreate();
      surface.nativeMapSetup(map, SIZE, SIZE);
      GraphicsLayer geographic = new GraphicsLayer();
      long first = geographic.nativeCreateLayer(1, 0);
      geographic.nativeInitialize(first, null, 4326, -10, -10, 10, 10);
      surface.nativeMapAddLayer(map, first, -1);
      DynamicLayer listed = new DynamicLayer();
      long a = listed.nativeCreateLayer();
      // An entry that cannot be made is dropped without an exception.
      equal("a list with entries that cannot be made", true, () -> listed.nativeInitialize(a, 3857, null, 0, 0, 1000,
          1000, new int[] {999999, 4326, 0}, new String[] {"NOT_A_SYSTEM[]", null, null}, true));
      DynamicLayer unlisted = new DynamicLayer();
      long b = unlisted.nativeCreateLayer();
      unlisted.nativeInitialize(b, 3857, null, 0, 0, 1000, 1000, new int[] {3857, 0}, new String[] {null, null}, false);
      DynamicLayer alone = new DynamicLayer();
      long c = alone.nativeCreateLayer();
      alone.nativeInitialize(c, 3857, null, 0, 0, 1000, 1000, null, null, false);
      surface.nativeMapAddLayer(map, a, -1);
      surface.nativeMapAddLayer(map, b, -1);
      surface.nativeMapAddLayer(map, c, -1);
      surface.nativeMapUnPause(map, device);
      Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
      MapSurfaceTest.uncheckedRender(surface, map, device, frame,
          f -> !listed.statuses.isEmpty() && !unlisted.statuses.isEmpty() && !alone.statuses.isEmpty());
      equal("WGS 84 in the supported list: status 2", java.util.List.of(2), () -> listed.statuses);
      equal("Web Mercator and an absent entry: status 0", java.util.List.of(0), () -> unlisted.statuses);
      // A list of the layer's own alone (the default) says the service
      // draws in any spatial reference.
      equal("no list: the layer's own alone, status 2", java.util.List.of(2), () -> alone.statuses);
      surface.nativeMapRelease(map);
      for (long handle : new long[] {first, a, b, c}) layer.nativeRelease(handle);
    }

    // On a map in the layer's own spatial reference: the image is asked for
    // with the frame's size and extent, and drawn when Java delivers it.
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, SIZE, SIZE);
    equal("added", 0, () -> surface.nativeMapAddLayer(map, h, -1));
    surface.nativeMapUnPause(map, device);
    double[] request = awaitRequest(layer, surface, map, device, 0);
    equal("an image requested", true, () -> request != null);
    equal("of the frame's size", new double[] {SIZE, SIZE}, () -> new double[] {request[0], request[1]});
    equal("over the view", true, () -> request[4] > request[2] && request[5] > request[3]
        && request[2] <= 500 && request[4] >= 500 && request[3] <= 500 && request[5] >= 500);
    answer(layer, h, request, 0, 128, 255);
    Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    equal("the image drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 0, 128, 255) && MapSurfaceTest.is(f.rgba(1, 62), 0, 128, 255)));

    // A refresh asks again; the new image replaces the old.
    int seen = layer.requests.size();
    layer.nativeRefresh(h);
    double[] again = awaitRequest(layer, surface, map, device, seen);
    equal("refresh asks again", true, () -> again != null);
    answer(layer, h, again, 255, 128, 0);
    equal("the new image drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 255, 128, 0)));
    // An image of another size is refused: the shown one stays.
    byte[] small = TiledServiceLayerTest.png(8, 8, 0, 255, 0);
    layer.nativeSetImage(h, again[2], again[3], again[4], again[5], small, small.length);
    surface.nativeForceRedraw(map);
    equal("another size refused", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 255, 128, 0)));
    // No bytes clear the image.
    layer.nativeSetImage(h, again[2], again[3], again[4], again[5], null, 0);
    equal("no bytes clear it", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> !MapSurfaceTest.is(f.rgba(32, 32), 255, 128, 0)));

    surface.nativeMapRelease(map);
    layer.nativeRelease(h);
    layer.nativeRelease(g);
    Gl.release();
    finish();
  }
}
