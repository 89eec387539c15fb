package com.kaldo.test;

/**
 * The record of the watermark detector double (libmarkvane.so of our own,
 * platform/watermark): what its last call received. Its natives live in the
 * double, loaded as libzintaro.so's needed library.
 */
public final class DetectorDouble {
  public static final int DETECT = 1;
  public static final int BMPDETECT = 2;

  private DetectorDouble() {}

  /** {function (DETECT or BMPDETECT), calls since reset, 1 when the env was the caller's, word count, three words}. */
  public static native int[] lastCall();

  /** The object the last call received. */
  public static native Object lastObject();

  public static native int detectResult();

  public static native int bmpdetectResult();

  public static native void reset();
}
