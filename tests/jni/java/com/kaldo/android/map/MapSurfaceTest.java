package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Gl;
import java.lang.ref.WeakReference;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;

/**
 * A map drawn from Java on a GL thread of its own: created with its device
 * on a current GLES2 context, sized, fed a graphics layer with a red square,
 * resumed, and rendered when "requestRender" arrives from the map's Pulse
 * thread; frames read back and checked pixel by pixel.
 */
public final class MapSurfaceTest {
  static final int SIZE = 64;
  static final String RED_FILL = "{\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[255,0,0,255]}";

  /** Renders after each request until the check holds (or 20 s pass). */
  static boolean renderUntil(MapSurface surface, long map, long device, Bitmap frame,
                             java.util.function.Predicate<Bitmap> check) throws InterruptedException {
    long end = System.currentTimeMillis() + 20000;
    while (System.currentTimeMillis() < end) {
      int seen = surface.renderRequests;
      surface.nativeMapRender(map, device);
      if (Gl.readPixels(frame) && check.test(frame)) return true;
      surface.awaitRenderRequest(seen, 200);
    }
    return false;
  }

  static boolean is(int[] pixel, int r, int g, int b) {
    return pixel[0] == r && pixel[1] == g && pixel[2] == b && pixel[3] == 255;
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(SIZE, SIZE));
    MapSurface surface = new MapSurface();

    // Handle 0.
    equal("layer count of 0", 0, () -> surface.nativeMapGetLayerCount(0));
    equal("add to map 0", -1, () -> surface.nativeMapAddLayer(0, 1, -1));
    equal("0 handles do nothing", true, () -> {
      surface.nativeMapRender(0, 0);
      surface.nativeMapSetup(0, 1, 1);
      surface.nativeMapPause(0, true, 0);
      surface.nativeMapRelease(0);
      surface.nativeLock(0);
      return true;
    });

    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    equal("map and device", true, () -> map != 0 && device != 0);
    raises("a device handle as a map", "Invalid map handle.", () -> surface.nativeMapSetup(device, 1, 1));
    raises("a map handle as a device", "Invalid device handle.", () -> surface.nativeMapRender(map, map));
    surface.nativeMapSetup(map, SIZE, SIZE);
    surface.nativeLock(map);
    surface.nativeUnlock(map);

    GraphicsLayer layer = new GraphicsLayer();
    long g = layer.nativeCreateLayer(1, 0);
    layer.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    // The square covers the middle half of the extent, and so of the frame.
    layer.nativeAddGraphic(g, RED_FILL, com.kaldo.test.Engine.shape(
        "POLYGON ((250 250, 750 250, 750 750, 250 750, 250 250))"), null, null, 0);

    equal("a zero layer handle", -1, () -> surface.nativeMapAddLayer(map, 0, -1));
    equal("first layer at 0", 0, () -> surface.nativeMapAddLayer(map, g, -1));
    GraphicsLayer other = new GraphicsLayer();
    long o = other.nativeCreateLayer(0, 0);
    equal("second appended", 1, () -> surface.nativeMapAddLayer(map, o, -1));
    equal("inserted at the count", 1, () -> surface.nativeMapAddLayer(map, o, 2));
    equal("an index past the count is refused", -1, () -> surface.nativeMapAddLayer(map, o, 9));
    equal("three listed", 3, () -> surface.nativeMapGetLayerCount(map));
    surface.nativeMapRemoveLayerAtIndex(map, 0, 0, 7);
    surface.nativeMapRemoveLayerAtIndex(map, 0, 0, -1);
    equal("indexes outside the list change nothing", 3, () -> surface.nativeMapGetLayerCount(map));
    surface.nativeMapRemoveLayerAtIndex(map, 0, 0, 2);
    surface.nativeMapRemoveLayerAtIndex(map, 0, 0, 1);
    equal("removed", 1, () -> surface.nativeMapGetLayerCount(map));

    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    equal("the red square in the middle, the background outside", true,
          () -> uncheckedRender(surface, map, device, frame, f -> is(f.rgba(32, 32), 255, 0, 0)
              && is(f.rgba(24, 40), 255, 0, 0) && !is(f.rgba(5, 5), 255, 0, 0) && !is(f.rgba(60, 3), 255, 0, 0)));
    equal("background colour between grid lines", true, () -> is(frame.rgba(5, 5), 229, 229, 229)
        || is(frame.rgba(6, 6), 229, 229, 229));
    equal("grid lines of the background every 20 pixels", true, () -> {
      // Along row 10, above the square: darker than the background within a
      // pixel of 20, 40 and 60, the background itself half-way between.
      for (int line = 20; line < SIZE; line += 20) {
        boolean dark = false;
        for (int x = line - 1; x <= line + 1; ++x) dark |= frame.rgba(x, 10)[0] < 229;
        if (!dark || !is(frame.rgba(line - 10, 10), 229, 229, 229)) return false;
      }
      return true;
    });
    equal("render requests arrived", true, () -> surface.renderRequests > 0);
    equal("spatial reference initialised", true, () -> surface.spatialReferenceInitializations > 0);
    equal("the layer's status: equivalent", true, () -> layer.statuses.size() == 1 && layer.statuses.get(0) == 3);

    // Hiding the layer reaches the next frames.
    layer.nativeSetVisible(g, false);
    equal("hidden layer not drawn", true,
          () -> uncheckedRender(surface, map, device, frame, f -> !is(f.rgba(32, 32), 255, 0, 0)));
    layer.nativeSetVisible(g, true);
    surface.nativeForceRedraw(map);
    equal("shown again", true,
          () -> uncheckedRender(surface, map, device, frame, f -> is(f.rgba(32, 32), 255, 0, 0)));

    surface.nativeSetAnimating(map, true);
    surface.nativeSetInteracting(map, false);
    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    raises("a released map", "Invalid map handle.", () -> surface.nativeMapGetLayerCount(map));
    raises("released twice", "Invalid map handle.", () -> surface.nativeMapRelease(map));
    layer.nativeRelease(g);
    other.nativeRelease(o);
    equal("a map released during its render request goes, with its surface", true,
          () -> uncheckedReleaseDuringRenderRequest(device));
    Gl.release();
    finish();
  }

  /** A surface whose first render request once armed waits until its map is being released. */
  static final class HeldSurface extends MapSurface {
    final CountDownLatch requested = new CountDownLatch(1);
    final CountDownLatch releasing = new CountDownLatch(1);
    volatile boolean armed;

    @Override
    void requestRender(boolean animating) {
      if (armed) {
        armed = false;
        requested.countDown();
        try {
          releasing.await();
          Thread.sleep(100);  // the release drops the handle meanwhile
        } catch (InterruptedException e) {
          Thread.currentThread().interrupt();
        }
      }
      super.requestRender(animating);
    }
  }

  /**
   * The handle released while the Pulse thread is inside "requestRender":
   * once the request returns the map must be destroyed, and the surface its
   * callbacks held collectable. Were the Pulse thread left holding the last
   * reference, it would destroy its own map and wait for itself forever.
   */
  static boolean uncheckedReleaseDuringRenderRequest(long device) {
    try {
      return releaseDuringRenderRequest(device);
    } catch (InterruptedException e) {
      throw new RuntimeException(e);
    }
  }

  static boolean releaseDuringRenderRequest(long device) throws InterruptedException {
    HeldSurface held = new HeldSurface();
    long map = held.nativeMapCreate(0, 0, 0, 96f);
    held.nativeMapSetup(map, SIZE, SIZE);
    GraphicsLayer layer = new GraphicsLayer();
    long g = layer.nativeCreateLayer(1, 0);
    layer.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    held.nativeMapAddLayer(map, g, -1);
    held.armed = true;
    held.nativeMapUnPause(map, device);
    if (!held.requested.await(20, TimeUnit.SECONDS)) return false;
    held.releasing.countDown();
    held.nativeMapRelease(map);
    layer.nativeRelease(g);
    WeakReference<MapSurface> gone = new WeakReference<>(held);
    held = null;
    for (long end = System.currentTimeMillis() + 20000; System.currentTimeMillis() < end; Thread.sleep(20)) {
      System.gc();
      if (gone.get() == null) return true;
    }
    return false;
  }

  /**
   * Starts the thread and draws frames here until it ends (or 20 s pass):
   * what it asks of the GL thread (a device pick) is served by them.
   */
  public static void renderWhileRunning(Thread thread, MapSurface surface, long map, long device)
      throws InterruptedException {
    thread.start();
    long end = System.currentTimeMillis() + 20000;
    while (thread.isAlive() && System.currentTimeMillis() < end) {
      surface.nativeForceRedraw(map);
      surface.nativeMapRender(map, device);
      thread.join(20);
    }
  }

  public static boolean uncheckedRender(MapSurface surface, long map, long device, Bitmap frame,
                                 java.util.function.Predicate<Bitmap> check) {
    try {
      return renderUntil(surface, map, device, frame, check);
    } catch (InterruptedException e) {
      throw new RuntimeException(e);
    }
  }
}
