package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.android.map.wqz.TessmarLocalTiledLayer;
import com.kaldo.test.Gl;
import com.kaldo.test.Json;
import java.util.List;
import java.util.Map;

/**
 * Local tile packages and cache folders from Java, over the caches the tile
 * tests' generator writes (tests/map_renderer/tiles/make_tile_caches.py,
 * folder given as property pelltide.tileCaches): levels as resolutions, the legend,
 * the spatial reference, the thumbnail copied into a bitmap, the
 * initialisation failures, and the package's tiles drawn on a map on GL.
 */
public final class TessmarLocalTiledLayerTest {
  static byte[] read(String path) throws java.io.IOException {
    return java.nio.file.Files.readAllBytes(java.nio.file.Paths.get(path));
  }

  /** A zip of stored (uncompressed) entries, as tile packages are. */
  static void storedZip(java.io.File file, String[] names, byte[][] contents) throws java.io.IOException {
    try (java.util.zip.ZipOutputStream zip = new java.util.zip.ZipOutputStream(new java.io.FileOutputStream(file))) {
      for (int i = 0; i < names.length; ++i) {
        java.util.zip.ZipEntry entry = new java.util.zip.ZipEntry(names[i]);
        java.util.zip.CRC32 crc = new java.util.zip.CRC32();
        crc.update(contents[i]);
        entry.setMethod(java.util.zip.ZipEntry.STORED);
        entry.setSize(contents[i].length);
        entry.setCompressedSize(contents[i].length);
        entry.setCrc(crc.getValue());
        zip.putNextEntry(entry);
        zip.write(contents[i]);
        zip.closeEntry();
      }
    }
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    String caches = System.getProperty("pelltide.tileCaches") + "/";
    TessmarLocalTiledLayer tiles = new TessmarLocalTiledLayer();
    TiledLayer tiled = tiles;  // the base's natives, package-private here

    // Handle 0.
    equal("spatial reference of 0", 0, () -> tiles.nativeGetSpatialReference(0));
    equal("legend of 0", null, () -> tiles.nativeGetLegendJson(0));
    equal("levels of 0", null, () -> tiles.nativeGetLODScales(0));
    equal("thumbnail of 0", 0, () -> tiles.nativeGetThumbnail(0, new Bitmap(4, 3, Bitmap.RGBA_8888)));
    equal("initialise 0", false, () -> tiles.nativeInitialize(0, caches + "layer.TPK"));

    // Failures: the engine's message, false.
    long bad = tiles.nativeCreateLayer();
    equal("a null path", false, () -> tiles.nativeInitialize(bad, null));
    raises("a missing package", "Failed to open file. May not be a valid tile package.",
           () -> tiles.nativeInitialize(bad, caches + "missing.tpk"));
    long badConf = tiles.nativeCreateLayer();
    raises("a package with a configuration of another storage", "Error reading cache configuration!",
           () -> tiles.nativeInitialize(badConf, caches + "layer_bad_conf.tpk"));
    long noCdi = tiles.nativeCreateLayer();
    raises("a folder without its extent", "Error reading cache extent!",
           () -> tiles.nativeInitialize(noCdi, caches + "configs/no_cdi"));
    long empty = tiles.nativeCreateLayer();
    raises("an empty path", "Path is empty!", () -> tiles.nativeInitialize(empty, ""));
    // A package whose service description is no JSON: the parser's error is
    // no engine exception, so the Java native's own message.
    long badJson = tiles.nativeCreateLayer();
    java.io.File broken = java.io.File.createTempFile("broken_description", ".tpk");
    broken.deleteOnExit();
    storedZip(broken, new String[] {"Layers/conf.xml", "Layers/conf.cdi", "servicedescriptions/mapserver/mapserver.json"},
              new byte[][] {read(caches + "layer_folder/conf.xml"), read(caches + "layer_folder/conf.cdi"),
                            "{\"contents\": {".getBytes("UTF-8")});
    raises("a package with a broken description", "invalid TPK file and path.",
           () -> tiles.nativeInitialize(badJson, broken.getPath()));
    GraphicsLayer graphics = new GraphicsLayer();
    long g = graphics.nativeCreateLayer(1, 0);
    raises("a graphics layer handle", "The layer handle is not a local tiled layer.",
           () -> tiles.nativeGetLODScales(g));

    // The package: two levels as resolutions, in level order; its legend and
    // spatial reference.
    long layer = tiles.nativeCreateLayer();
    equal("package initialised", true, () -> tiles.nativeInitialize(layer, caches + "layer.TPK"));
    equal("two levels' resolutions", new double[] {4.0, 2.0}, () -> tiles.nativeGetLODScales(layer));
    equal("spatial reference", 3857, () -> tiles.nativeGetSpatialReference(layer));
    Map<String, Object> legend = Json.object(tiles.nativeGetLegendJson(layer));
    equal("legend layers", 0L, () -> ((Map<?, ?>) ((List<?>) legend.get("layers")).get(0)).get("layerId"));
    raises("a second initialisation", "Layer has already been initialized!",
           () -> tiles.nativeInitialize(layer, caches + "layer.TPK"));

    // The thumbnail (4 x 3, one colour): copied unchanged into an RGBA 8888
    // bitmap of its size; other formats and sizes are left alone.
    Bitmap thumbnail = new Bitmap(4, 3, Bitmap.RGBA_8888);
    equal("thumbnail copied", 0, () -> tiles.nativeGetThumbnail(layer, thumbnail));
    equal("thumbnail colour", true, () -> {
      for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
          int[] p = thumbnail.rgba(x, y);
          if (!MapSurfaceTest.is(p, 200, 100, 50)) return false;
        }
      }
      return true;
    });
    Bitmap rgb565 = new Bitmap(4, 3, Bitmap.RGB_565);
    equal("an RGB 565 bitmap: 0", 0, () -> tiles.nativeGetThumbnail(layer, rgb565));
    equal("an RGB 565 bitmap left unchanged", true, () -> rgb565.all((byte) 0));
    Bitmap wide = new Bitmap(5, 3, Bitmap.RGBA_8888);
    equal("a bitmap of another size: a bad parameter", -1, () -> tiles.nativeGetThumbnail(layer, wide));
    equal("a bitmap of another size left unchanged", true, () -> wide.all((byte) 0));
    equal("no bitmap: a bad parameter", -1, () -> tiles.nativeGetThumbnail(layer, null));

    // A cache folder has no service description: no legend, no thumbnail.
    long folder = tiles.nativeCreateLayer();
    equal("folder initialised", true, () -> tiles.nativeInitialize(folder, caches + "layer_folder"));
    equal("folder legend", null, () -> tiles.nativeGetLegendJson(folder));
    equal("folder has no thumbnail", -1, () -> tiles.nativeGetThumbnail(folder, new Bitmap(4, 3, Bitmap.RGBA_8888)));
    equal("folder levels", new double[] {4.0, 2.0}, () -> tiles.nativeGetLODScales(folder));

    // The tiled layer natives apply to the handle.
    tiled.nativeSetBrightness(layer, 0.0f);
    equal("brightness", 0.0f, () -> tiled.nativeGetBrightness(layer));

    // The folder on a map (the package's description would limit the map's
    // scales): at 4 units a pixel around (128, 896) the frame shows tile
    // (row 0, column 0) of level 0, colour (16, 16, 60).
    equal("GL context current", true, () -> Gl.makeCurrent(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE));
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, MapSurfaceTest.SIZE, MapSurfaceTest.SIZE);
    tiled.nativeSetDisplayDPI(folder, 96f);  // the cache's own: its levels' resolutions hold as they are
    equal("added", 0, () -> surface.nativeMapAddLayer(map, folder, -1));
    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE, Bitmap.RGBA_8888);
    MapSurfaceTest.uncheckedRender(surface, map, device, frame, f -> surface.spatialReferenceInitializations > 0);
    surface.nativeMapSetResolution(map, 4.0, false);
    surface.nativeMapSetMapAnchor(map, 128, 896, false);
    equal("the cache's tile drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 16, 16, 60) && MapSurfaceTest.is(f.rgba(2, 61), 16, 16, 60)));
    equal("level of detail", 0, () -> tiled.nativeComputeLOD(folder, map));
    // At 2 units a pixel, level 1: tile (row 1, column 1) at the middle.
    surface.nativeMapSetResolution(map, 2.0, false);
    equal("the finer level drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(40, 40), 45, 45, 180)));
    equal("finer level of detail", 1, () -> tiled.nativeComputeLOD(folder, map));

    surface.nativeMapRelease(map);
    for (long h : new long[] {bad, badConf, noCdi, empty, badJson, g, layer, folder}) tiled.nativeRelease(h);
    Gl.release();
    finish();
  }
}
