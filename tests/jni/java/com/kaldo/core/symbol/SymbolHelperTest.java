package com.kaldo.core.symbol;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Engine;

/**
 * Symbol swatches into bitmaps through our libjnigraphics: the swatch drawn
 * into an RGBA 8888 bitmap, every unusable input leaving it unchanged.
 */
public final class SymbolHelperTest {
  static final String RED_FILL = "{\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[255,0,0,255]}";

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    // The geometry in the bitmap's pixels.
    byte[] square = Engine.shape("POLYGON ((2 2, 30 2, 30 30, 2 30, 2 2))");

    Bitmap bitmap = new Bitmap(32, 32, Bitmap.RGBA_8888);
    SymbolHelper.nativeCreateSymbolImage(RED_FILL, 0xFFFFFFFF, bitmap, square);
    equal("the fill in the middle", new int[] {255, 0, 0, 255}, () -> bitmap.rgba(16, 16));

    // Unchanged: a 565 bitmap, a buffer too small for the size, no symbol, no geometry.
    Object[][] unchanged = {
      {"RGB 565", new Bitmap(32, 32, Bitmap.RGB_565), RED_FILL, square},
      {"short buffer", new Bitmap(32, 32, Bitmap.RGBA_8888, 100), RED_FILL, square},
      {"no symbol", new Bitmap(32, 32, Bitmap.RGBA_8888), "", square},
      {"no geometry", new Bitmap(32, 32, Bitmap.RGBA_8888), RED_FILL, null},
      {"malformed symbol", new Bitmap(32, 32, Bitmap.RGBA_8888), "{\"type\":", square},
    };
    for (Object[] c : unchanged) {
      Bitmap b = (Bitmap) c[1];
      b.fill((byte) 7);
      SymbolHelper.nativeCreateSymbolImage((String) c[2], 0, b, (byte[]) c[3]);
      equal((String) c[0] + " leaves the bitmap", true, () -> b.all((byte) 7));
    }

    // Many at once: the count is bounded by the shortest array.
    Bitmap first = new Bitmap(32, 32, Bitmap.RGBA_8888), second = new Bitmap(32, 32, Bitmap.RGBA_8888);
    second.fill((byte) 7);
    SymbolHelper.nativeCreateSymbolImages(5, new String[] {RED_FILL, RED_FILL}, new byte[][] {square, square}, 0L, 0,
                                          new Bitmap[] {first});
    equal("first of many", new int[] {255, 0, 0, 255}, () -> first.rgba(16, 16));
    equal("past the bitmaps nothing is drawn", true, () -> second.all((byte) 7));
    finish();
  }
}
