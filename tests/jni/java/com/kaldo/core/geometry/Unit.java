package com.kaldo.core.geometry;

/** A unit of measure by its well-known ID. */
class Unit {
  static native int nativeGetUnitType(int id);
  static native double nativeGetUnitToBaseFactor(int id);
}
