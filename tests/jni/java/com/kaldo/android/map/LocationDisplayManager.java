package com.kaldo.android.map;

/**
 * The device location on a map: fixes (WGS 84 longitude, latitude, then
 * accuracy, course and speed), compass headings and the display's settings.
 * Every native takes the handle of the map whose location display it drives.
 */
public class LocationDisplayManager {
  native void nativeLocationDisplayManagerInitialize(long map, String defaultSymbol, String courseSymbol,
      String headingSymbol, int autoPanMode, float navigationPointHeightFactor, float wanderExtentFactor, int alpha,
      boolean showsPing, boolean showsAccuracy, boolean showsLocation);
  native void nativeUpdateLocation(long map, double x, double y, double accuracy, double course, double speed);
  native void nativeUpdateHeading(long map, float heading);
  native void nativeSetAutoPanMode(long map, int mode);
  native int nativeGetAutoPanMode(long map);
  native void nativeSetShowsPing(long map, boolean on);
  native void nativeSetShowsAccuracy(long map, boolean on);
  native void nativeSetShowsLocation(long map, boolean on);
  native boolean nativeGetShowsPing(long map);
  native boolean nativeGetShowsAccuracy(long map);
  native boolean nativeGetShowsLocation(long map);
  native void nativeSetWanderExtentFactor(long map, float factor);
  native float nativeGetWanderExtentFactor(long map);
  native void nativeSetNavigationPointHeightFactor(long map, float factor);
  native float nativeGetNavigationPointHeightFactor(long map);
  native void nativeSetAlpha(long map, int alpha);
  native int nativeGetAlpha(long map);
  native void nativeStop(long map);
  native String nativeGetDefaultSymbol(long map);
  native String nativeGetCourseSymbol(long map);
  native String nativeGetHeadingSymbol(long map);
  native String nativeGetPingSymbol(long map);
  native String nativeGetAccuracySymbol(long map);
  native void nativeSetDefaultSymbol(long map, String json);
  native void nativeSetCourseSymbol(long map, String json);
  native void nativeSetHeadingSymbol(long map, String json);
  native void nativeSetPingSymbol(long map, String json);
  native void nativeSetAccuracySymbol(long map, String json);
  native boolean nativeIsSymbolFound(long map, float x, float y, int tolerance);
}
