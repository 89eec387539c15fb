package com.kaldo.test;

import android.graphics.Bitmap;

/**
 * The GL test library: a surfaceless OpenGL ES 2 context on headless Mesa,
 * made current on the calling Java thread with a frame buffer of its own
 * bound, as a device's GL thread would have its surface.
 */
public final class Gl {
  private Gl() {}

  /** Makes a context and a width × height RGBA frame buffer current here. */
  public static native boolean makeCurrent(int width, int height);
  /** The frame buffer's pixels into an RGBA 8888 bitmap of its size, top row first. */
  public static native boolean readPixels(Bitmap bitmap);
  /** Releases the frame buffer and the context. */
  public static native void release();
}
