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
    long layer = graphics.nativeCreateLayer(1, 0);
    graphics.nativeInitialize(layer, null, 3857, -2e7, -2e7, 2e7, 2e7);
    graphics.nativeSetName(layer, name);
    nativeAddLayer(handle, layer);
    graphics.nativeRelease(layer);
  }

  /** Releases a layer handle (the group's own or one of its lookups). */
  public void release(long layer) {
    nativeRelease(layer);
  }

  public native long nativeCreateLayer();
  public native int nativeLayerCount(long group);
  public native long nativeGetLayerByIndex(long group, int index);
  public native long nativeGetLayerByName(long group, String name);
  public native boolean nativeQueryLayerByIndex(long group, int first, int second, int index);
  public native boolean nativeQueryLayerByName(long group, int first, int second, String name);
  public native int nativeAddLayer(long group, long layer);
  public native boolean nativeInsertLayer(long group, long layer, int index);
  public native void nativeRemoveLayer(long group, int index);
  public native void nativeClear(long group);
  public native double[] nativeGetGroupLayerFullExtent(long group);
  public native boolean nativeCheckSpatialReference(long group, int wkid, String wkt);
  public native long nativeCreateAddGraphicLayerRequestCallback();
  public native void nativeReleaseAddGraphicLayerRequestCallback(long callback);
}
