package com.kaldo.core.geometry;

/** A geometry on the Java side: the shape buffer it was made from. */
public class Geometry {
  /** The kinds of geometry; UNKNOWN lets the shape say. */
  public enum Type { UNKNOWN, POINT, POLYLINE, POLYGON }

  private final byte[] shape;

  public Geometry(byte[] shape) {
    this.shape = shape;
  }

  public byte[] shape() {
    return shape;
  }
}
