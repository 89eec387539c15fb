package com.ondrel.openapi;

/**
 * Hands camera frames and photos to the watermark detector: libzintaro.so
 * forwards each call to the detector library libmarkvane.so, which must be
 * present for libzintaro.so to load. The int words are the detector's own
 * arguments; the result is the detector's answer.
 */
public class Detect {
  static {
    System.loadLibrary("zintaro");
  }

  /** The detector's answer for a camera frame; the fourth word is not passed on. */
  public native int getCameraDetect(int first, int second, int third, int fourth);

  /** The detector's answer for a photo; the second word is not passed on. */
  public native int getPhotoDetect(int first, int second);
}
