package com.kaldo.core.geometry;

/** The linear unit natives; they answer for any unit ID. */
final class LinearUnit extends Unit {
  static native String nativeGetName(int id);
  static native String nativeGetDisplayName(int id);
  static native String nativeGetPluralDisplayName(int id);
  static native String nativeGetAbbreviation(int id);
  static native int nativeGetID(int id);
  static native boolean nativeEquals(int id1, int id2);
}
