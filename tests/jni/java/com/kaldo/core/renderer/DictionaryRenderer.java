package com.kaldo.core.renderer;

/** The label settings of a layer's dictionary renderer, by its reference number. */
public class DictionaryRenderer {
  public static native double nativeGetLabelMaxScale(long renderer);
  public static native void nativeSetLabelMaxScale(long renderer, double scale);
  public static native double nativeGetLabelMinScale(long renderer);
  public static native void nativeSetLabelMinScale(long renderer, double scale);
  public static native boolean nativeGetLabelsVisible(long renderer);
  public static native void nativeSetLabelsVisible(long renderer, boolean visible);
  public static native double nativeGetSymbolScaleFactor(long renderer);
}
