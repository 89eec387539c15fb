package com.kaldo.android.map;

/** A tiled layer whose tiles the Java side fetches: the engine asks through requestTile. */
public class TiledServiceLayer extends TiledLayer {
  /** What the test does with a request: answer it at once, or keep it. */
  public interface Answer {
    void tile(TiledServiceLayer layer, int level, int column, int row);
  }

  public volatile Answer answer;
  public final java.util.List<int[]> requests = java.util.Collections.synchronizedList(new java.util.ArrayList<>());
  public final java.util.List<int[]> cancellations = java.util.Collections.synchronizedList(new java.util.ArrayList<>());
  public volatile Thread requestThread;

  void requestTile(int level, int column, int row) {
    requestThread = Thread.currentThread();
    requests.add(new int[] {level, column, row});
    Answer a = answer;
    if (a != null) a.tile(this, level, column, row);
  }

  void cancelRequest(int level, int column, int row) {
    cancellations.add(new int[] {level, column, row});
  }

  native long nativeCreateLayer();
  native boolean nativeInitialize(long layer, int wkid, String wkt, double originX, double originY, double xmin,
                                  double ymin, double xmax, double ymax, double[] scales, double[] resolutions,
                                  int levelCount, int dpi, int tileWidth, int tileHeight);
  native void nativeSetCachePath(long layer, String path);
  native void nativeSetTile(long layer, int level, int column, int row, byte[] data, int length);
}
