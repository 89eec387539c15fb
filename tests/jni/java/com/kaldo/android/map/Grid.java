package com.kaldo.android.map;

/** The map grid of a map surface. */
public class Grid {
  native void nativeSetGridVisibility(long map, boolean visible);
  native void nativeSetGridType(long map, int type);
}
