package com.kaldo.android.map;

/** A layer drawing one table of a local feature cache; the engine asks for rows through fetchFeatures. */
public class FeatureLayer extends Layer {
  /** One fetch request as the engine sent it. */
  public static final class Fetch {
    public final long[] ids;
    public final double[] extent;
    public final double scale;

    Fetch(long[] ids, double[] extent, double scale) {
      this.ids = ids;
      this.extent = extent;
      this.scale = scale;
    }
  }

  public final java.util.List<Fetch> fetches = java.util.Collections.synchronizedList(new java.util.ArrayList<>());

  void fetchFeatures(long[] ids, double[] extent, double scale) {
    fetches.add(new Fetch(ids, extent, scale));
  }

  native long nativeCreateLayer();
  native boolean nativeInitialize(long layer, String path, int layerIndex);
  native boolean nativeInitializeFromGDB(long layer, long geodatabase, int layerId);
  native void nativeEnableCallback(long layer, boolean enable);
  native boolean nativeSetRenderer(long layer, String rendererJson);
  native byte[] nativeGetRenderer(long layer);
  native void nativeEnableLabels(long layer, boolean enable);
  native int nativeGetGeometryType(long layer);
  native long[] nativeGetFeaturesAt(long layer, double x, double y, int tolerance, int maxCount);
  native boolean nativeSetSelectionIDs(long layer, long[] ids, boolean add);
  native long[] nativeGetSelectionIDs(long layer);
  native boolean nativeUnselectFeature(long layer, long id);
  native boolean nativeUnselectFeatures(long layer, long[] ids);
  native boolean nativeRemoveAllSelection(long layer);
  native boolean nativeIsFeatureSelected(long layer, long id);
  native void nativeSetFeatureVisible(long layer, long id, boolean hidden);
  native void nativeSetFeaturesVisible(long layer, long[] ids, boolean visible);
  native boolean nativeIsFeatureVisible(long layer, long id);
  native void nativeSetSelectionColor(long layer, int colour);
  native int nativeGetSelectionColor(long layer);
}
