package com.kaldo.android.map;

/** The base of the tiled layers: display adjustments, tile buffer, level of detail. */
public class TiledLayer extends Layer {
  native float nativeGetBrightness(long layer);
  native float nativeGetContrast(long layer);
  native float nativeGetGamma(long layer);
  native void nativeSetBrightness(long layer, float value);
  native void nativeSetContrast(long layer, float value);
  native void nativeSetGamma(long layer, float value);
  native void nativeSetBufferExpansionFactor(long layer, float factor);
  native void clearTiles(long layer);
  native int nativeComputeLOD(long layer, long map);
  native void nativeSetDisplayDPI(long layer, float dpi);
}
