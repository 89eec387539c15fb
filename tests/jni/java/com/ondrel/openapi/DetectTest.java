package com.ondrel.openapi;

import static com.kaldo.test.Check.*;

import com.kaldo.test.DetectorDouble;

/**
 * The watermark bridge against the detector double: the words and the
 * object reach the detector unchanged and in order, on the caller's env, and
 * its answers come back unchanged. With "without-detector" the double is not
 * on the library path and libzintaro.so must not load.
 */
public final class DetectTest {
  static final int[][] WORDS = {
    {0, 0, 0, 0},
    {1, 2, 3, 4},
    {-1, Integer.MIN_VALUE, Integer.MAX_VALUE, 5},
    {0x12345678, 0x9ABCDEF0, -7, Integer.MIN_VALUE},
  };

  public static void main(String[] args) {
    if (args.length > 0 && args[0].equals("without-detector")) {
      withoutDetector();
    } else {
      forwarding();
    }
    finish();
  }

  static void forwarding() {
    Detect detect = new Detect();
    Detect other = new Detect();
    for (int[] w : WORDS) {
      String name = "camera " + java.util.Arrays.toString(w);
      DetectorDouble.reset();
      equal(name + " result", DetectorDouble.detectResult(), () -> detect.getCameraDetect(w[0], w[1], w[2], w[3]));
      equal(name + " record", new int[] {DetectorDouble.DETECT, 1, 1, 3, w[0], w[1], w[2]}, DetectorDouble::lastCall);
      equal(name + " object", true, () -> DetectorDouble.lastObject() == detect);

      name = "photo " + w[0] + ", " + w[3];
      DetectorDouble.reset();
      equal(name + " result", DetectorDouble.bmpdetectResult(), () -> other.getPhotoDetect(w[0], w[3]));
      equal(name + " record", new int[] {DetectorDouble.BMPDETECT, 1, 1, 1, w[0], 0, 0}, DetectorDouble::lastCall);
      equal(name + " object", true, () -> DetectorDouble.lastObject() == other);
    }
    // The double's answers are fixed: a negative one passes as it is.
    equal("answers differ and one is negative", true,
          () -> DetectorDouble.detectResult() != DetectorDouble.bmpdetectResult()
              && (DetectorDouble.detectResult() < 0 || DetectorDouble.bmpdetectResult() < 0));
    // From another thread the detector sees that thread's env.
    Thread thread = new Thread(() -> detect.getCameraDetect(9, 8, 7, 6));
    thread.start();
    try {
      thread.join();
    } catch (InterruptedException e) {
      throw new AssertionError(e);
    }
    equal("camera from another thread", new int[] {DetectorDouble.DETECT, 2, 1, 3, 9, 8, 7},
          DetectorDouble::lastCall);
  }

  static void withoutDetector() {
    try {
      new Detect();
      equal("libzintaro.so loads without the detector", "UnsatisfiedLinkError", () -> "loaded");
    } catch (UnsatisfiedLinkError e) {
      String message = String.valueOf(e.getMessage());
      equal("the missing detector is named (" + message + ")", true, () -> message.contains("libmarkvane.so"));
    }
  }
}
