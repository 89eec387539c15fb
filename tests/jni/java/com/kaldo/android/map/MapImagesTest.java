package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Engine;
import com.kaldo.test.Gl;
import java.util.Arrays;

/**
 * The map's pictures and overlays from Java: frames rendered into Java
 * bitmaps (and the bitmaps refused), the background colour and grid, the
 * magnifier, coordinate grids shown, hidden and replaced, symbol images, and
 * the GPS layer; every picture read back from a Java bitmap.
 */
public final class MapImagesTest {
  static final int SIZE = MapSurfaceTest.SIZE;
  static final String MARKER =
      "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSSquare\",\"color\":[0,0,255,255],\"size\":10,\"angle\":0,\"xoffset\":0,\"yoffset\":0}";

  static Bitmap render(MapSurface surface, long map, long device) {
    Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    equal("rendered into the bitmap", true, () -> surface.nativeMapRenderToFile(map, 0, 0, frame, device));
    return frame;
  }

  static boolean same(Bitmap a, Bitmap b) {
    for (int y = 0; y < SIZE; ++y)
      for (int x = 0; x < SIZE; ++x)
        if (!Arrays.equals(a.rgba(x, y), b.rgba(x, y))) return false;
    return true;
  }

  /** Renders until the check holds on a frame read through the render native (or 20 s pass). */
  static boolean renderUntil(MapSurface surface, long map, long device, java.util.function.Predicate<Bitmap> check) {
    long end = System.currentTimeMillis() + 20000;
    while (System.currentTimeMillis() < end) {
      surface.nativeForceRedraw(map);
      surface.nativePulse(map);
      Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
      if (surface.nativeMapRenderToFile(map, 0, 0, frame, device) && check.test(frame)) return true;
      try {
        Thread.sleep(20);
      } catch (InterruptedException e) {
        throw new RuntimeException(e);
      }
    }
    return false;
  }

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(SIZE, SIZE));
    MapSurface surface = new MapSurface();
    Grid grid = new Grid();
    Bitmap scratch = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    equal("handle 0", true, () -> {
      surface.nativeSetBackground(0, new int[] {1, 2, 3, 4}, new int[] {1, 2, 3, 4}, 10, 1);
      surface.nativeInitMagnifier(0, scratch, scratch);
      surface.nativeDisplayMagnifierAt(0, 1, 1);
      surface.nativeToggleMagnifier(0, true);
      grid.nativeSetGridType(0, 5);
      grid.nativeSetGridVisibility(0, false);
      return !surface.nativeMapRenderToFile(0, 0, 0, scratch, 0) && surface.nativeGetGPSLayer(0) == 0;
    });

    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, SIZE, SIZE);
    GraphicsLayer layer = new GraphicsLayer();
    long g = layer.nativeCreateLayer(1, 0);
    layer.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    layer.nativeAddGraphic(g, MapSurfaceTest.RED_FILL,
        Engine.shape("POLYGON ((250 250, 750 250, 750 750, 250 750, 250 250))"), null, null, 0);
    surface.nativeMapAddLayer(map, g, -1);
    surface.nativeMapUnPause(map, device);

    // Frames into Java bitmaps.
    equal("the red square in the bitmap", true, () -> renderUntil(surface, map, device,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0) && !MapSurfaceTest.is(f.rgba(5, 5), 255, 0, 0)));
    equal("a null bitmap: true, nothing drawn", true, () -> surface.nativeMapRenderToFile(map, 0, 0, null, device));
    Bitmap rgb565 = new Bitmap(SIZE, SIZE, Bitmap.RGB_565);
    rgb565.fill((byte) 9);
    equal("an RGB 565 bitmap refused", false, () -> surface.nativeMapRenderToFile(map, 0, 0, rgb565, device));
    equal("and left unchanged", true, () -> rgb565.all((byte) 9));
    Bitmap small = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888, SIZE * SIZE);
    equal("a bitmap whose pixels are fewer than its size says", false,
          () -> surface.nativeMapRenderToFile(map, 0, 0, small, device));
    raises("a released device", "Invalid device handle.", () -> surface.nativeMapRenderToFile(map, 0, 0, scratch, 12345));

    // Background: the clear colour and the grid lines; only the lowest 8 bits count.
    surface.nativeSetBackground(map, new int[] {255 + 256, 0, 0, 255}, new int[] {0, 0, 255, 128}, 16, 1);
    equal("cleared to opaque red", true, () -> renderUntil(surface, map, device,
        f -> MapSurfaceTest.is(f.rgba(8, 4), 255, 0, 0)));
    equal("grid lines in half-transparent blue over it", true, () -> renderUntil(surface, map, device, f -> {
      for (int x = 0; x < 16; ++x) {
        int[] p = f.rgba(x, 4);
        if (p[2] > 10 && p[0] < 200) return true;
      }
      return false;
    }));
    raises("a short colour array", "A colour array holds fewer than four elements.",
           () -> surface.nativeSetBackground(map, new int[] {1, 2}, new int[] {1, 2, 3, 4}, 16, 1));
    surface.nativeSetBackground(map, new int[] {229, 229, 229, 255}, new int[] {229, 229, 229, 255}, 16, 1);
    Bitmap plain = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    equal("a plain background", true, () -> renderUntil(surface, map, device, f -> {
      if (!MapSurfaceTest.is(f.rgba(8, 4), 229, 229, 229) || !MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0)) return false;
      surface.nativeMapRenderToFile(map, 0, 0, plain, device);
      return true;
    }));

    // Coordinate grids: shown, hidden, replaced while hidden, removed.
    grid.nativeSetGridType(map, 5);
    equal("a map-unit grid drawn", true, () -> renderUntil(surface, map, device, f -> !same(f, plain)));
    grid.nativeSetGridVisibility(map, false);
    equal("hidden", true, () -> renderUntil(surface, map, device, f -> same(f, plain)));
    grid.nativeSetGridType(map, 2);
    equal("an MGRS grid installed while hidden stays hidden", true, () -> renderUntil(surface, map, device, f -> same(f, plain)));
    grid.nativeSetGridVisibility(map, true);
    grid.nativeSetGridType(map, 5);
    equal("shown again, the type changed: still shown", true, () -> renderUntil(surface, map, device, f -> !same(f, plain)));
    grid.nativeSetGridType(map, 1);
    equal("type 1 removes the grid", true, () -> renderUntil(surface, map, device, f -> same(f, plain)));

    // Magnifier: a 16 × 16 lens half its height above the touch point,
    // twice magnified. Touched below the square, the lens over the square's
    // lower edge shows the background there.
    Bitmap mask = new Bitmap(16, 16, Bitmap.RGBA_8888);
    mask.fillRgba(0, 0, 0, 255);  // black: the copy shows everywhere
    Bitmap overlay = new Bitmap(16, 16, Bitmap.RGBA_8888);
    surface.nativeInitMagnifier(map, mask, overlay);
    surface.nativeDisplayMagnifierAt(map, 40, 58);
    equal("the lens shows the background where the square was", true, () -> renderUntil(surface, map, device,
        f -> !MapSurfaceTest.is(f.rgba(40, 46), 255, 0, 0) && MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0)));
    surface.nativeDisplayMagnifierAt(map, 20, 58);
    equal("moved", true, () -> renderUntil(surface, map, device,
        f -> MapSurfaceTest.is(f.rgba(40, 46), 255, 0, 0) && !MapSurfaceTest.is(f.rgba(20, 46), 255, 0, 0)));
    surface.nativeToggleMagnifier(map, false);
    equal("hidden", true, () -> renderUntil(surface, map, device, f -> same(f, plain)));

    // The GPS layer: a handle of its own per call, to the same layer.
    long gps = surface.nativeGetGPSLayer(map);
    long again = surface.nativeGetGPSLayer(map);
    equal("GPS layer handles", true, () -> gps != 0 && again != 0 && gps != again);
    layer.nativeSetName(gps, "gps");
    equal("the same layer", "gps", () -> Engine.layerName(again));
    layer.nativeRelease(gps);
    layer.nativeRelease(again);

    // Symbol images: the geometry in bitmap pixels, drawn about the centre.
    Bitmap image = new Bitmap(100, 100, Bitmap.RGBA_8888);
    surface.nativeCreateGraphicImage(0, 0, MARKER, 0, image, Engine.shape("POINT (50 50)"));
    equal("the marker in the middle", true, () -> image.rgba(50, 50)[2] > 200 && image.rgba(50, 50)[0] < 50);
    equal("nothing in the corner", 0, () -> image.rgba(3, 3)[3]);
    Bitmap[] images = {new Bitmap(100, 100, Bitmap.RGBA_8888), new Bitmap(100, 100, Bitmap.RGBA_8888)};
    String[] symbols = {MARKER, MARKER};
    byte[][] points = {Engine.shape("POINT (50 50)"), Engine.shape("POINT (50 20)")};
    surface.nativeCreateGraphicImages(7, 0, symbols, points, 0, 0, 0, images);
    equal("count 0 draws nothing", true, () -> images[0].all((byte) 0) && images[1].all((byte) 0));
    surface.nativeCreateGraphicImages(7, 2, symbols, points, 0, 0, 0, images);
    // The second marker 30 pixels off the centre (rows counted either way).
    equal("a list drawn, each on its own geometry", true, () -> images[0].rgba(50, 50)[2] > 200
        && images[1].rgba(50, 50)[3] == 0 && (images[1].rgba(50, 20)[2] > 200 || images[1].rgba(50, 80)[2] > 200));
    raises("a symbol that does not read", "The symbol is not valid JSON: reached end of data : 8",
           () -> surface.nativeCreateGraphicImage(0, 0, "{\"type\":", 0, image, Engine.shape("POINT (50 50)")));
    Bitmap untouched = new Bitmap(10, 10, Bitmap.RGB_565);
    surface.nativeCreateGraphicImage(0, 0, MARKER, 0, untouched, Engine.shape("POINT (5 5)"));
    equal("an RGB 565 image bitmap is left alone", true, () -> untouched.all((byte) 0));

    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    layer.nativeRelease(g);
    Gl.release();
    finish();
  }
}
