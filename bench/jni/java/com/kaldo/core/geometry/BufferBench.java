package com.kaldo.core.geometry;

/** What the bridge benchmark calls from C++: one planar buffer through the native. */
final class BufferBench {
  static {
    System.loadLibrary("pelltide_java");
  }

  private BufferBench() {}

  static byte[] buffer(byte[] shape, int wkid, double distance) {
    return GeometryEngineCore.nativeBuffer(shape, wkid, null, distance);
  }
}
