package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/**
 * Group layers from Java: children added, inserted, looked up (each lookup
 * its own handle), removed and cleared, refusals as results without a Java
 * exception, the union of the children's extents, and the add-graphics-layer
 * callback made and released.
 */
public final class GroupLayerTest {
  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    GroupLayer group = new GroupLayer();
    GraphicsLayer graphics = new GraphicsLayer();

    equal("handle 0", true, () -> group.nativeLayerCount(0) == 0 && group.nativeGetLayerByIndex(0, 0) == 0
        && group.nativeGetLayerByName(0, "x") == 0 && !group.nativeQueryLayerByIndex(0, 1, 2, 0)
        && !group.nativeQueryLayerByName(0, 1, 2, "x") && group.nativeAddLayer(0, 5) == -1
        && !group.nativeInsertLayer(0, 5, 0) && group.nativeGetGroupLayerFullExtent(0) == null
        && !group.nativeCheckSpatialReference(0, 4326, null));
    equal("void natives of 0", true, () -> {
      group.nativeRemoveLayer(0, 0);
      group.nativeClear(0);
      group.nativeReleaseAddGraphicLayerRequestCallback(0);
      return true;
    });

    long g = group.nativeCreateLayer();
    equal("a group", true, () -> g != 0);
    equal("no children", 0, () -> group.nativeLayerCount(g));
    equal("no extent without children", null, () -> group.nativeGetGroupLayerFullExtent(g));
    equal("a zero child", -1, () -> group.nativeAddLayer(g, 0));
    equal("a zero child inserted", false, () -> group.nativeInsertLayer(g, 0, 0));

    long a = graphics.nativeCreateLayer(0, 0);
    long b = graphics.nativeCreateLayer(0, 0);
    graphics.nativeSetName(a, "Roads");
    graphics.nativeSetName(b, "Rivers");
    // A graphics layer's full extent is the one it is initialised with.
    graphics.nativeInitialize(a, null, 3857, 0, 0, 10, 10);
    graphics.nativeInitialize(b, null, 3857, 5, -5, 20, 5);
    equal("added first", 0, () -> group.nativeAddLayer(g, a));
    equal("inserted before it", true, () -> group.nativeInsertLayer(g, b, 0));
    equal("an index past the end refused", false, () -> group.nativeInsertLayer(g, b, 7));
    equal("the group refuses itself, without an exception", -1, () -> group.nativeAddLayer(g, g));
    equal("two children", 2, () -> group.nativeLayerCount(g));
    equal("the union of the children's extents", new double[] {0, -5, 20, 10},
          () -> group.nativeGetGroupLayerFullExtent(g));

    long first = group.nativeGetLayerByIndex(g, 0);
    equal("the child at 0", "Rivers", () -> Engine.layerName(first));
    long byName = group.nativeGetLayerByName(g, "roads");
    equal("by name, ignoring case", "Roads", () -> Engine.layerName(byName));
    long none = group.nativeGetLayerByName(g, "Lakes");
    equal("no such name: a handle of no layer", true, () -> none != 0 && graphics.nativeGetFullExtent(none) == null);
    long past = group.nativeGetLayerByIndex(g, 9);
    equal("past the end: a handle of no layer", true, () -> past != 0 && graphics.nativeGetFullExtent(past) == null);
    equal("queries answer true", true,
          () -> group.nativeQueryLayerByIndex(g, 1, 2, 0) && group.nativeQueryLayerByName(g, 1, 2, "Lakes"));
    equal("spatial references are never checked", false, () -> group.nativeCheckSpatialReference(g, 4326, null));
    for (long h : new long[] {first, byName, none, past}) graphics.nativeRelease(h);

    group.nativeRemoveLayer(g, -1);
    group.nativeRemoveLayer(g, 5);
    equal("a negative or past index removes nothing", 2, () -> group.nativeLayerCount(g));
    group.nativeRemoveLayer(g, 0);
    equal("removed", 1, () -> group.nativeLayerCount(g));
    equal("the other stays", "Roads", () -> {
      long h = group.nativeGetLayerByIndex(g, 0);
      String name = Engine.layerName(h);
      graphics.nativeRelease(h);
      return name;
    });
    group.nativeClear(g);
    equal("cleared", 0, () -> group.nativeLayerCount(g));
    raises("a graphics layer is no group", "The layer handle is not a group layer.", () -> group.nativeLayerCount(a));

    long callback = group.nativeCreateAddGraphicLayerRequestCallback();
    equal("a callback", true, () -> callback != 0);
    group.nativeReleaseAddGraphicLayerRequestCallback(callback);
    raises("released twice", "Invalid callback handle.", () -> group.nativeReleaseAddGraphicLayerRequestCallback(callback));
    graphics.nativeRelease(a);
    graphics.nativeRelease(b);
    group.nativeRelease(g);
    finish();
  }
}
