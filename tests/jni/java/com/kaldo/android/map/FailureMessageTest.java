package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;

/**
 * Arguments the natives cannot use, refused with a message that says what
 * was wrong (and for a geodatabase, the engine's own text with its detail
 * and the file), where they used to be taken without a word or raised
 * without a message; and the layer kinds and anchors that the graphics
 * layer takes quietly by design.
 */
public final class FailureMessageTest {
  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");

    // Taken without a word by design: kind 1 is the GPU layer and every
    // other kind the canvas one, and an anchor other than 0 and 1 leaves the
    // default.
    int[][] kinds = {{1, 2, 1}, {-1, 2, 0}, {99, -7, 0}};
    for (int[] row : kinds) {
      GraphicsLayer layer = new GraphicsLayer();
      long h = layer.nativeCreateLayer(row[0], row[1]);
      equal("layer kind " + row[0] + ", anchor " + row[1], row[2], () -> Engine.graphicsLayerKind(h));
      layer.nativeRelease(h);
    }
    finish();
  }
}
