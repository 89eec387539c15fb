package com.kaldo.android.map.wqz;

import android.graphics.Bitmap;

/**
 * A tiled layer over a local tile cache: a compact cache folder or a ".tpk"
 * tile package. The TiledLayer natives apply to its handle too.
 */
public class TessmarLocalTiledLayer extends com.kaldo.android.map.TiledLayer {
  public native long nativeCreateLayer();
  public native boolean nativeInitialize(long layer, String path);
  public native int nativeGetSpatialReference(long layer);
  public native String nativeGetLegendJson(long layer);
  /** The resolution (map units per pixel) of each level, in level order. */
  public native double[] nativeGetLODScales(long layer);
  /** Copies the thumbnail into an RGBA 8888 bitmap of its size; an Android bitmap status. */
  public native int nativeGetThumbnail(long layer, Bitmap bitmap);
}
