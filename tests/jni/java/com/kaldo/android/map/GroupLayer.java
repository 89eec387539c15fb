package com.kaldo.android.map;

/** A layer of child layers, and the host side of a message processor's layer requests. */
public class GroupLayer extends Layer {
  /** The requests of a message processor: name and index, in order. */
  public final java.util.List<String> requests = java.util.Collections.synchronizedList(new java.util.ArrayList<>());
  /** The group a request adds its graphics layer to (0: none). */
  public long handle;

  void graphicsLayerAddRequest(String name, int index) {
    requests.add(name + "@" + index);
    if (handle == 0 || name == null) return;
    GraphicsLayer graphics = new GraphicsLayer();
    long layer = graphics.nativeCreateLayer(0, 0);
    graphics.nativeSetName(layer, name);
    nativeAddLayer(handle, layer);
    graphics.nativeRelease(layer);
  }

  native long nativeCreateLayer();
  native int nativeLayerCount(long group);
  native long nativeGetLayerByIndex(long group, int index);
  native long nativeGetLayerByName(long group, String name);
  native boolean nativeQueryLayerByIndex(long group, int first, int second, int index);
  native boolean nativeQueryLayerByName(long group, int first, int second, String name);
  native int nativeAddLayer(long group, long layer);
  native boolean nativeInsertLayer(long group, long layer, int index);
  native void nativeRemoveLayer(long group, int index);
  native void nativeClear(long group);
  native double[] nativeGetGroupLayerFullExtent(long group);
  native boolean nativeCheckSpatialReference(long group, int wkid, String wkt);
  native long nativeCreateAddGraphicLayerRequestCallback();
  native void nativeReleaseAddGraphicLayerRequestCallback(long callback);
}
