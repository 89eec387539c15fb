package com.kaldo.android.map;

import java.nio.ByteBuffer;

/** A layer of graphics kept in the engine. */
public class GraphicsLayer extends Layer {
  native long nativeCreateLayer(int kind, int markerAnchor);
  native boolean nativeInitialize(long layer, String wkt, int wkid, double xmin, double ymin, double xmax,
                                  double ymax);
  native int nativeAddGraphic(long layer, String symbolJson, byte[] geometry, String popupJson,
                              String attributesJson, int drawOrder);
  native int[] nativeAddGraphics(long layer, ByteBuffer[] symbols, byte[][] geometries, ByteBuffer[] popups,
                                 ByteBuffer[] attributes, int[] drawOrders);
  native void nativeUpdateGraphic(long layer, int id, String symbolJson, byte[] geometry, String popupJson,
                                  String attributesJson, int drawOrder);
  native void nativeUpdateGraphics(long layer, int[] ids, ByteBuffer[] symbols, byte[][] geometries,
                                   ByteBuffer[] popups, ByteBuffer[] attributes, int[] drawOrders);
  native void nativeUpdateGraphicGeometry(long layer, int id, byte[] geometry);
  native void nativeUpdateGraphicSymbol(long layer, int id, String symbolJson);
  native void nativeUpdateGraphicAttributes(long layer, int id, String attributesJson);
  native void nativeUpdateGraphicInfoTemplate(long layer, int id, String popupJson);
  native void nativeUpdateGraphicsDrawOrder(long layer, int[] ids, int[] drawOrders);
  native int nativeGetDrawOrder(long layer, int id);
  native void nativeMoveGraphic(long layer, int id, double dx, double dy);
  native void nativeSetGraphicVisible(long layer, int id, boolean visible);
  native void nativeRemoveGraphicById(long layer, int id);
  native void nativeRemoveGraphicsById(long layer, int[] ids);
  native void nativeRemoveAll(long layer);
  native int nativeGetNumberOfGraphics(long layer);
  native int[] nativeGetGraphics(long layer);
  native String nativeGetSymbol(long layer, int id);
  native String nativeGetAttributes(long layer, int id);
  native byte[] nativeGetGeometry(long layer, int id);
  native String nativeGetInfoTemplate(long layer, int id);

  // Selection, renderer, picking and object-id queries.
  native void nativeSetSelectionColor(long layer, int colour);
  native int nativeGetSelectionColor(long layer);
  native void nativeSetSelectionIDs(long layer, int[] ids, boolean add);
  native int[] nativeGetSelectionIDs(long layer);
  native boolean nativeRemoveAllSelection(long layer);
  native boolean nativeUnselectGraphic(long layer, int id);
  native boolean nativeIsGraphicSelected(long layer, int id);
  native boolean nativeSetRenderer(long layer, String rendererJson);
  native byte[] nativeGetRenderer(long layer);
  native int[] nativeGetGraphicsAt(long layer, double x, double y, int tolerance, int maxCount);
  native int[] nativeGetGraphicOIDs(long layer, String oidField);

  /** A direct buffer of the text's UTF-8 bytes and a NUL. */
  public static ByteBuffer text(String text) {
    if (text == null) return null;
    byte[] bytes = text.getBytes(java.nio.charset.StandardCharsets.UTF_8);
    ByteBuffer buffer = ByteBuffer.allocateDirect(bytes.length + 1);
    buffer.put(bytes).put((byte) 0).flip();
    return buffer;
  }
}
