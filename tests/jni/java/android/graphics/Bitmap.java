package android.graphics;

import java.nio.ByteBuffer;

/**
 * The test stand-in for the platform's bitmap, read by our libjnigraphics:
 * its size and format in mWidth, mHeight and mFormat, its pixels in the
 * direct buffer mBuffer, rows packed from the top.
 */
public final class Bitmap {
  public static final int RGBA_8888 = 1;
  public static final int RGB_565 = 4;

  int mWidth;
  int mHeight;
  int mFormat;
  ByteBuffer mBuffer;

  public Bitmap(int width, int height, int format) {
    this(width, height, format, width * height * (format == RGBA_8888 ? 4 : 2));
  }

  /** A bitmap whose buffer holds `capacity` bytes, whatever its size says. */
  public Bitmap(int width, int height, int format, int capacity) {
    mWidth = width;
    mHeight = height;
    mFormat = format;
    mBuffer = ByteBuffer.allocateDirect(capacity);
  }

  public int width() {
    return mWidth;
  }

  public int height() {
    return mHeight;
  }

  /** The RGBA bytes of an RGBA 8888 pixel as {r, g, b, a}. */
  public int[] rgba(int x, int y) {
    int at = (y * mWidth + x) * 4;
    return new int[] {mBuffer.get(at) & 0xFF, mBuffer.get(at + 1) & 0xFF, mBuffer.get(at + 2) & 0xFF,
                      mBuffer.get(at + 3) & 0xFF};
  }

  /** Every byte of the buffer set to `value`. */
  public void fill(byte value) {
    for (int i = 0; i < mBuffer.capacity(); ++i) mBuffer.put(i, value);
  }

  /** Every pixel of an RGBA 8888 bitmap set to {r, g, b, a}. */
  public void fillRgba(int r, int g, int b, int a) {
    for (int i = 0; i + 3 < mBuffer.capacity(); i += 4)
      mBuffer.put(i, (byte) r).put(i + 1, (byte) g).put(i + 2, (byte) b).put(i + 3, (byte) a);
  }

  /** Whether every byte of the buffer is `value`. */
  public boolean all(byte value) {
    for (int i = 0; i < mBuffer.capacity(); ++i)
      if (mBuffer.get(i) != value) return false;
    return true;
  }
}
