package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Gl;
import java.io.ByteArrayOutputStream;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.zip.CRC32;
import java.util.zip.DeflaterOutputStream;

/**
 * A tiled service layer whose tiles Java serves: "requestTile" (level,
 * column, row) arrives on an engine thread, a Java download thread answers
 * with nativeSetTile, and the frame shows each tile in its place (green in
 * column 0, blue in column 1). The tiled layer settings and failures.
 */
public final class TiledServiceLayerTest {
  static final int SIZE = 64;
  static final double ORIGIN = 20037508.342787;
  static final double[] RESOLUTIONS = {156543.033928, 78271.516964};
  static final double[] SCALES = {591657527.591555, 295828763.795777};

  /** A solid width × height RGBA PNG. */
  static byte[] png(int width, int height, int r, int g, int b) throws Exception {
    ByteArrayOutputStream raw = new ByteArrayOutputStream();
    for (int y = 0; y < height; ++y) {
      raw.write(0);  // no filter
      for (int x = 0; x < width; ++x) raw.write(new byte[] {(byte) r, (byte) g, (byte) b, (byte) 255});
    }
    ByteArrayOutputStream z = new ByteArrayOutputStream();
    try (DeflaterOutputStream out = new DeflaterOutputStream(z)) {
      out.write(raw.toByteArray());
    }
    ByteArrayOutputStream png = new ByteArrayOutputStream();
    png.write(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    byte[] header = {0, 0, (byte) (width >> 8), (byte) width, 0, 0, (byte) (height >> 8), (byte) height, 8, 6, 0, 0, 0};
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", z.toByteArray());
    chunk(png, "IEND", new byte[0]);
    return png.toByteArray();
  }

  static void chunk(ByteArrayOutputStream out, String type, byte[] data) throws Exception {
    int n = data.length;
    out.write(new byte[] {(byte) (n >> 24), (byte) (n >> 16), (byte) (n >> 8), (byte) n});
    byte[] name = type.getBytes("US-ASCII");
    out.write(name);
    out.write(data);
    CRC32 crc = new CRC32();
    crc.update(name);
    crc.update(data);
    long c = crc.getValue();
    out.write(new byte[] {(byte) (c >> 24), (byte) (c >> 16), (byte) (c >> 8), (byte) c});
  }

  static boolean is(int[] p, int r, int g, int b) {
    return p[0] == r && p[1] == g && p[2] == b && p[3] == 255;
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(SIZE, SIZE));
    byte[] green = png(256, 256, 0, 255, 0), blue = png(256, 256, 0, 0, 255);
    ExecutorService downloads = Executors.newSingleThreadExecutor();

    TiledServiceLayer layer = new TiledServiceLayer();
    long t = layer.nativeCreateLayer();
    equal("a handle", true, () -> t != 0);
    equal("no levels yet: no level of detail", -1, () -> layer.nativeComputeLOD(t, 0));
    equal("a level count beyond the arrays is refused", false, () -> layer.nativeInitialize(t, 3857, null, -ORIGIN,
        ORIGIN, -ORIGIN, -ORIGIN, ORIGIN, ORIGIN, SCALES, RESOLUTIONS, 3, 96, 256, 256));
    TiledServiceLayer empty = new TiledServiceLayer();
    long e = empty.nativeCreateLayer();
    equal("level count 0", false, () -> empty.nativeInitialize(e, 3857, null, -ORIGIN, ORIGIN, -ORIGIN, -ORIGIN, ORIGIN,
                                                               ORIGIN, SCALES, RESOLUTIONS, 0, 96, 256, 256));
    empty.nativeRelease(e);
    equal("initialize", true, () -> layer.nativeInitialize(t, 3857, null, -ORIGIN, ORIGIN, -ORIGIN, -ORIGIN, ORIGIN,
                                                           ORIGIN, SCALES, RESOLUTIONS, 2, 96, 256, 256));
    // The view: 64 pixels at level 1's resolution about the origin.
    double half = SIZE / 2 * RESOLUTIONS[1];
    layer.nativeSetInitialExtent(t, -half, -half, half, half);

    // Display adjustments and settings.
    layer.nativeSetBrightness(t, 0.25f);
    layer.nativeSetContrast(t, 0.5f);
    layer.nativeSetGamma(t, 1.5f);
    equal("brightness", 0.25f, () -> layer.nativeGetBrightness(t));
    equal("contrast", 0.5f, () -> layer.nativeGetContrast(t));
    equal("gamma", 1.5f, () -> layer.nativeGetGamma(t));
    layer.nativeSetBrightness(t, 0f);
    layer.nativeSetContrast(t, 0f);
    layer.nativeSetGamma(t, 1f);
    layer.nativeSetBufferExpansionFactor(t, 1.5f);
    layer.nativeSetDisplayDPI(t, 96f);
    equal("display DPI", 96f, () -> layer.nativeGetRenderPixelsPerInch(t));
    equal("handle 0", 0f, () -> layer.nativeGetGamma(0));
    GraphicsLayer graphics = new GraphicsLayer();
    long g = graphics.nativeCreateLayer(1, 0);
    raises("a graphics layer's handle", "The layer handle is not a tiled layer.", () -> layer.nativeGetGamma(g));
    raises("as a service layer", "The layer handle is not a tiled service layer.",
           () -> layer.nativeSetTile(g, 0, 0, 0, null, 0));
    raises("tile data shorter than its length", "The tile data is shorter than its length.",
           () -> layer.nativeSetTile(t, 1, 0, 0, new byte[3], 4));

    // Java answers each request from its download thread.
    layer.answer = (l, level, column, row) -> downloads.execute(() -> {
      // A wrong triple first: it completes nothing.
      l.nativeSetTile(t, level, row + 7, column + 5, green, green.length);
      byte[] tile = column == 0 ? green : blue;
      l.nativeSetTile(t, level, column, row, tile, tile.length);
    });

    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, SIZE, SIZE);
    equal("added", 0, () -> surface.nativeMapAddLayer(map, t, -1));
    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    equal("tiles in their places", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> is(f.rgba(16, 32), 0, 255, 0) && is(f.rgba(48, 32), 0, 0, 255)));
    equal("requests came from an engine thread", true,
          () -> layer.requestThread != null && layer.requestThread != Thread.currentThread());
    equal("four tiles of level 1 asked for", true, () -> {
      synchronized (layer.requests) {
        return layer.requests.stream().filter(r -> r[0] == 1).count() >= 4
            && layer.requests.stream().allMatch(r -> r[0] == 1 && r[1] >= 0 && r[1] <= 1 && r[2] >= 0 && r[2] <= 1);
      }
    });
    equal("level of detail of the view", 1, () -> layer.nativeComputeLOD(t, map));

    // An empty tile (negative length, no bytes) completes a request too.
    layer.clearTiles(t);
    layer.answer = (l, level, column, row) -> downloads.execute(() -> l.nativeSetTile(t, level, column, row, null, -1));
    surface.nativeForceRedraw(map);
    equal("cleared tiles answered empty show the background", true, () -> MapSurfaceTest.uncheckedRender(surface, map,
        device, frame, f -> !is(f.rgba(16, 32), 0, 255, 0) && !is(f.rgba(48, 32), 0, 0, 255)));

    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    downloads.shutdown();
    graphics.nativeRelease(g);
    layer.nativeRelease(t);
    Gl.release();
    finish();
  }
}
