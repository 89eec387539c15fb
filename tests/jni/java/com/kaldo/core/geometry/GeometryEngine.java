package com.kaldo.core.geometry;

/** The geometry engine's Java side: geometries made from shape buffers. */
public final class GeometryEngine {
  private GeometryEngine() {}

  /** The geometry of a shape buffer; null for a null buffer. */
  public static Geometry geometryFromKaldoShape(byte[] shape, Geometry.Type type) {
    return shape == null ? null : new Geometry(shape);
  }
}
