package com.kaldo.android.map.wqz;

/** A feature layer whose engine layer is a graphics layer (made by GraphicsLayer's create native). */
public class TessmarFeatureLayer extends com.kaldo.android.map.GraphicsLayer {
  public native void nativeSetSelectionSymbol(long layer, String symbolJson);
  public native String nativeGetSelectionSymbol(long layer);
  public native int nativeAddSelectedGraphic(long layer, String symbolJson, byte[] geometry);
  public native int[] nativeQueryOIDs(long layer, int[] oids, byte[] geometry, String oidField);
  public native int[] nativeQueryFeaturesGID(long layer, int[] oids, byte[] geometry, String oidField);
}
