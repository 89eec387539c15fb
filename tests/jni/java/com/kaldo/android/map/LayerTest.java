package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/**
 * The natives every layer handle takes: defaults for handle 0, the settings
 * as the engine sees them, and handles that are not live (released, twice
 * released, made up, of another class) raising instead of crashing.
 */
public final class LayerTest {
  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    GraphicsLayer layer = new GraphicsLayer();

    // Handle 0: the defaults, nothing raised.
    equal("initial extent of 0", null, () -> layer.navtiveGetInitialExtent(0));
    equal("full extent of 0", null, () -> layer.nativeGetFullExtent(0));
    equal("min scale of 0", 0.0, () -> layer.nativeGetMinScale(0));
    equal("render ppi of 0", 0.0f, () -> layer.nativeGetRenderPixelsPerInch(0));
    equal("lock of 0", 0L, () -> layer.nativeLock(0));
    equal("setters and release of 0", true, () -> {
      layer.nativeSetVisible(0, false);
      layer.nativeSetOpacity(0, 0.5f);
      layer.nativeSetName(0, "x");
      layer.nativeSetInitialExtent(0, 0, 0, 1, 1);
      layer.nativeRelease(0);
      return true;
    });

    long h = layer.nativeCreateLayer(0, 0);
    equal("a canvas graphics layer has a handle", true, () -> h != 0);
    layer.nativeSetFullExtent(h, 1, 2, 3, 4);
    equal("full extent set reads back as the initial extent", new double[] {1, 2, 3, 4},
          () -> layer.navtiveGetInitialExtent(h));
    layer.nativeSetInitialExtent(h, 5, 6, 5, 8);
    equal("an extent without width falls back to the full extent (none here)", null,
          () -> layer.navtiveGetInitialExtent(h));
    layer.nativeSetInitialExtent(h, 0, 0, Double.NaN, 1);
    equal("a NaN extent is not valid", null, () -> layer.navtiveGetInitialExtent(h));

    layer.nativeSetMinScale(h, 50000);
    layer.nativeSetMaxScale(h, 1000);
    equal("min scale", 50000.0, () -> layer.nativeGetMinScale(h));
    equal("max scale", 1000.0, () -> layer.nativeGetMaxScale(h));
    layer.nativeSetRenderPixelsPerInch(h, 240);
    equal("render ppi", 240.0f, () -> layer.nativeGetRenderPixelsPerInch(h));

    layer.nativeSetVisible(h, false);
    equal("hidden", false, () -> Engine.layerVisible(h));
    layer.nativeSetVisible(h, true);
    equal("shown", true, () -> Engine.layerVisible(h));
    layer.nativeSetOpacity(h, 0.25f);
    equal("opacity", 0.25f, () -> Engine.layerOpacity(h));
    layer.nativeSetOpacity(h, 3f);
    equal("opacity clamped", 1.0f, () -> Engine.layerOpacity(h));
    layer.nativeSetName(h, "roads \u00e9");
    equal("name", "roads \u00e9", () -> Engine.layerName(h));
    layer.nativeSetName(h, null);
    equal("null name is empty", "", () -> Engine.layerName(h));
    equal("lock returns 0", 0L, () -> layer.nativeLock(h));
    equal("unlock returns 0", 0L, () -> layer.nativeUnlock(h));

    // Handles that are not live.
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    equal("a map handle", true, () -> map != 0);
    long[] invalid = {-1, 12345, h + 8, map};
    for (long bad : invalid) {
      raises("visible of " + bad, "Invalid layer handle.", () -> layer.nativeSetVisible(bad, true));
      raises("min scale of " + bad, "Invalid layer handle.", () -> layer.nativeGetMinScale(bad));
      raises("extent of " + bad, "Invalid layer handle.", () -> layer.navtiveGetInitialExtent(bad));
    }
    raises("a layer handle as a map handle", "Invalid map handle.", () -> surface.nativeMapGetLayerCount(h));

    // Releasing a handle the map still lists leaves the layer in the map.
    equal("added", 0, () -> surface.nativeMapAddLayer(map, h, -1));
    layer.nativeRelease(h);
    equal("still listed", 1, () -> surface.nativeMapGetLayerCount(map));
    raises("a released handle", "Invalid layer handle.", () -> layer.nativeGetMaxScale(h));
    raises("released twice", "Invalid layer handle.", () -> layer.nativeRelease(h));
    surface.nativeMapRelease(map);
    raises("a released map", "Invalid map handle.", () -> surface.nativeMapGetLayerCount(map));
    finish();
  }
}
