package com.kaldo.core.symbol;

import android.graphics.Bitmap;

/** Symbol swatches drawn into bitmaps. */
public final class SymbolHelper {
  private SymbolHelper() {}

  static native void nativeCreateSymbolImage(String symbolJson, int backgroundColor, Bitmap bitmap, byte[] geometry);
  static native void nativeCreateSymbolImages(int count, String[] symbolJsons, byte[][] geometries, long unused,
                                              int backgroundColor, Bitmap[] bitmaps);
}
