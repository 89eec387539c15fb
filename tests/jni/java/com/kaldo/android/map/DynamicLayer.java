package com.kaldo.android.map;

import java.util.ArrayList;
import java.util.List;

/**
 * A layer of map images that the Java side fetches for the current view:
 * the engine asks through requestImage (width, height in pixels, then the
 * envelope), and the image comes back through nativeSetImage.
 */
public class DynamicLayer extends Layer {
  /** The requests received, each {width, height, xmin, ymin, xmax, ymax}; guarded by itself. */
  public final List<double[]> requests = new ArrayList<>();

  void requestImage(int width, int height, double xmin, double ymin, double xmax, double ymax) {
    synchronized (requests) {
      requests.add(new double[] {width, height, xmin, ymin, xmax, ymax});
      requests.notifyAll();
    }
  }

  native long nativeCreateLayer();
  native boolean nativeInitialize(long layer, int wkid, String wkt, double xmin, double ymin, double xmax,
                                  double ymax, int[] supportedWkids, String[] supportedWkts, boolean wrapAround);
  native void nativeSetImage(long layer, double xmin, double ymin, double xmax, double ymax, byte[] data,
                             int length);
  native void nativeRefresh(long layer);
  native float nativeGetBrightness(long layer);
  native float nativeGetContrast(long layer);
  native float nativeGetGamma(long layer);
  native void nativeSetBrightness(long layer, float value);
  native void nativeSetContrast(long layer, float value);
  native void nativeSetGamma(long layer, float value);
}
