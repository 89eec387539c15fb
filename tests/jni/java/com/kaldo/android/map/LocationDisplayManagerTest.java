package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Gl;
import com.kaldo.test.Json;
import java.util.Map;

/**
 * The location display driven from Java: zero-handle defaults, settings and
 * symbols read back, then fixes in WGS 84 shown on a map in Web Mercator
 * drawn on GL (the red location symbol where the fix is), the symbol picked
 * from another thread, stop, and the compass heading turning the map.
 */
public final class LocationDisplayManagerTest {
  static final int SIZE = MapSurfaceTest.SIZE;
  static final double R = 6378137.0;
  static final String RED = "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSCircle\",\"color\":[255,0,0,255],\"size\":12}";
  static final String GREEN = "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSSquare\",\"color\":[0,255,0,255],\"size\":12}";
  static final String BLUE = "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSDiamond\",\"color\":[0,0,255,255],\"size\":12}";
  static final String FILL = "{\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[0,0,255,64]}";

  static double longitude(double x) { return Math.toDegrees(x / R); }
  static double latitude(double y) { return Math.toDegrees(Math.atan(Math.sinh(y / R))); }

  static Object type(String json) {
    return json == null ? null : Json.object(json).get("type");
  }

  /** A RuntimeException of any message. */
  static void raisesRuntime(String what, Runnable call) {
    equal(what, "RuntimeException", () -> {
      try {
        call.run();
        return "nothing";
      } catch (RuntimeException e) {
        return e.getClass().getSimpleName();
      }
    });
  }

  /** The pick from a thread other than the GL one, served by frames drawn here. */
  static boolean pickFromAnotherThread(LocationDisplayManager ldm, MapSurface surface, long map, long device,
                                       float x, float y, int tolerance) throws InterruptedException {
    boolean[] found = new boolean[1];
    MapSurfaceTest.renderWhileRunning(new Thread(() -> found[0] = ldm.nativeIsSymbolFound(map, x, y, tolerance)),
                                      surface, map, device);
    return found[0];
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    LocationDisplayManager ldm = new LocationDisplayManager();

    // A zero map handle: defaults outside the valid ranges, nothing done.
    equal("auto-pan mode of 0", -1, () -> ldm.nativeGetAutoPanMode(0));
    equal("alpha of 0", -1, () -> ldm.nativeGetAlpha(0));
    equal("wander extent factor of 0", -1.0f, () -> ldm.nativeGetWanderExtentFactor(0));
    equal("navigation point height factor of 0", -1.0f, () -> ldm.nativeGetNavigationPointHeightFactor(0));
    equal("flags of 0", false, () -> ldm.nativeGetShowsPing(0) || ldm.nativeGetShowsAccuracy(0)
        || ldm.nativeGetShowsLocation(0));
    equal("symbols of 0", null, () -> ldm.nativeGetDefaultSymbol(0));
    equal("pick on 0", false, () -> ldm.nativeIsSymbolFound(0, 1, 1, 10));
    equal("setters on 0 do nothing", true, () -> {
      ldm.nativeLocationDisplayManagerInitialize(0, RED, GREEN, BLUE, 1, 0.5f, 0.5f, 255, true, true, true);
      ldm.nativeUpdateLocation(0, 1, 2, 3, 4, 5);
      ldm.nativeUpdateHeading(0, 10);
      ldm.nativeSetAlpha(0, 3);
      ldm.nativeSetDefaultSymbol(0, "{");
      ldm.nativeStop(0);
      return true;
    });

    equal("GL context current", true, () -> Gl.makeCurrent(SIZE, SIZE));
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, SIZE, SIZE);
    GraphicsLayer layer = new GraphicsLayer();
    long g = layer.nativeCreateLayer(1, 0);
    layer.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    surface.nativeMapAddLayer(map, g, -1);
    surface.nativeMapUnPause(map, device);

    // Settings: the lowest 8 bits of alpha, flags and factors as given.
    ldm.nativeLocationDisplayManagerInitialize(map, RED, GREEN, BLUE, 0, 0.25f, 0.75f, 0x1FF, false, true, true);
    equal("auto-pan mode", 0, () -> ldm.nativeGetAutoPanMode(map));
    equal("alpha's lowest 8 bits", 255, () -> ldm.nativeGetAlpha(map));
    equal("navigation point height factor", 0.25f, () -> ldm.nativeGetNavigationPointHeightFactor(map));
    equal("wander extent factor", 0.75f, () -> ldm.nativeGetWanderExtentFactor(map));
    equal("flags", "false true true", () -> ldm.nativeGetShowsPing(map) + " " + ldm.nativeGetShowsAccuracy(map)
        + " " + ldm.nativeGetShowsLocation(map));
    ldm.nativeSetAlpha(map, 300);
    equal("alpha 300 is 44", 44, () -> ldm.nativeGetAlpha(map));
    ldm.nativeSetAlpha(map, 255);
    ldm.nativeSetShowsPing(map, true);
    ldm.nativeSetShowsAccuracy(map, false);
    equal("flags set", "true false", () -> ldm.nativeGetShowsPing(map) + " " + ldm.nativeGetShowsAccuracy(map));
    ldm.nativeSetShowsPing(map, false);
    ldm.nativeSetWanderExtentFactor(map, 0.5f);
    ldm.nativeSetNavigationPointHeightFactor(map, 0.5f);
    equal("factors set", "0.5 0.5", () -> ldm.nativeGetWanderExtentFactor(map) + " "
        + ldm.nativeGetNavigationPointHeightFactor(map));
    ldm.nativeSetAutoPanMode(map, 1);
    equal("auto-pan mode set", 1, () -> ldm.nativeGetAutoPanMode(map));
    ldm.nativeSetAutoPanMode(map, 0);

    // Symbols: JSON back; a symbol of another class clears one.
    Map<String, Object> red = Json.object(ldm.nativeGetDefaultSymbol(map));
    equal("default symbol", "kaldoSMS", () -> red.get("type"));
    equal("default symbol colour", java.util.List.of(255L, 0L, 0L, 255L), () -> red.get("color"));
    equal("course and heading symbols", "kaldoSMS kaldoSMS", () -> type(ldm.nativeGetCourseSymbol(map)) + " "
        + type(ldm.nativeGetHeadingSymbol(map)));
    ldm.nativeSetAccuracySymbol(map, FILL);
    equal("accuracy symbol", "kaldoSFS", () -> type(ldm.nativeGetAccuracySymbol(map)));
    ldm.nativeSetAccuracySymbol(map, RED);
    equal("a marker clears the accuracy symbol", null, () -> ldm.nativeGetAccuracySymbol(map));
    ldm.nativeSetPingSymbol(map, GREEN);
    equal("ping symbol", "kaldoSMS", () -> type(ldm.nativeGetPingSymbol(map)));
    ldm.nativeSetPingSymbol(map, FILL);
    equal("a fill clears the ping symbol", null, () -> ldm.nativeGetPingSymbol(map));
    for (String which : new String[] {"default", "course", "heading"}) {
      equal("a fill clears the " + which + " symbol", null, () -> {
        switch (which) {
          case "default": ldm.nativeSetDefaultSymbol(map, FILL); return ldm.nativeGetDefaultSymbol(map);
          case "course": ldm.nativeSetCourseSymbol(map, FILL); return ldm.nativeGetCourseSymbol(map);
          default: ldm.nativeSetHeadingSymbol(map, FILL); return ldm.nativeGetHeadingSymbol(map);
        }
      });
    }
    equal("a null text clears a symbol", null, () -> {
      ldm.nativeSetDefaultSymbol(map, null);
      return ldm.nativeGetDefaultSymbol(map);
    });
    raisesRuntime("malformed symbol JSON", () -> ldm.nativeSetDefaultSymbol(map, "{\"type\":"));
    ldm.nativeSetDefaultSymbol(map, RED);
    ldm.nativeSetCourseSymbol(map, GREEN);
    ldm.nativeSetHeadingSymbol(map, BLUE);
    ldm.nativeSetAccuracySymbol(map, FILL);
    ldm.nativeSetPingSymbol(map, GREEN);

    // A fix at the middle of the map: the location symbol is drawn there.
    Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);
    ldm.nativeUpdateLocation(map, longitude(500), latitude(500), 0, 0, 0);
    equal("the location drawn in the middle", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0) && !MapSurfaceTest.is(f.rgba(5, 5), 255, 0, 0)));
    equal("found within 10 pixels of the middle", true,
          () -> uncheckedPick(ldm, surface, map, device, 40, 32, 10));
    // The symbol is some 7 pixels wide: 12 pixels off it lies only in the wider box.
    equal("not found 12 pixels off within 2", false, () -> uncheckedPick(ldm, surface, map, device, 44, 32, 2));
    equal("found 12 pixels off within 12", true, () -> uncheckedPick(ldm, surface, map, device, 44, 32, 12));
    equal("not found in the corner", false, () -> uncheckedPick(ldm, surface, map, device, 3, 3, 2));
    // A later fix moves it (animated): at map (250, 250), frame (16, 48).
    ldm.nativeUpdateLocation(map, longitude(250), latitude(250), 0, 0, 0);
    equal("the location moved", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(16, 48), 255, 0, 0) && !MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0)));
    equal("found where it moved", true, () -> uncheckedPick(ldm, surface, map, device, 16, 48, 4));
    // A fix with speed shows the course symbol.
    ldm.nativeUpdateLocation(map, longitude(250), latitude(250), 0, 0, 3);
    equal("the course symbol while moving", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(16, 48), 0, 255, 0)));

    // Stop hides it and keeps the settings.
    ldm.nativeStop(map);
    equal("stopped: nothing drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> !MapSurfaceTest.is(f.rgba(16, 48), 0, 255, 0) && !MapSurfaceTest.is(f.rgba(16, 48), 255, 0, 0)));
    equal("stopped: not found", false, () -> uncheckedPick(ldm, surface, map, device, 16, 48, 4));
    equal("stopped: the settings stay", "kaldoSMS 255", () -> type(ldm.nativeGetDefaultSymbol(map)) + " "
        + ldm.nativeGetAlpha(map));

    // Compass mode: the heading turns the map.
    ldm.nativeSetAutoPanMode(map, 3);
    ldm.nativeUpdateLocation(map, longitude(500), latitude(500), 0, 0, 0);
    ldm.nativeUpdateHeading(map, 90f);
    equal("the heading symbol in compass mode", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device,
        frame, f -> MapSurfaceTest.is(f.rgba(32, 32), 0, 0, 255)));
    equal("the map turned to the heading", true, () -> {
      long end = System.currentTimeMillis() + 20000;
      while (System.currentTimeMillis() < end) {
        surface.nativeMapRender(map, device);
        if (Math.abs(Math.abs(surface.nativeMapGetOrientation(map)) - 90) < 1e-3) return true;
        try {
          Thread.sleep(20);
        } catch (InterruptedException e) {
          return false;
        }
      }
      return false;
    });

    surface.nativeMapRelease(map);
    raises("a released map", "Invalid map handle.", () -> ldm.nativeGetAlpha(map));
    layer.nativeRelease(g);
    Gl.release();
    finish();
  }

  static boolean uncheckedPick(LocationDisplayManager ldm, MapSurface surface, long map, long device, float x,
                               float y, int tolerance) {
    try {
      return pickFromAnotherThread(ldm, surface, map, device, x, y, tolerance);
    } catch (InterruptedException e) {
      throw new RuntimeException(e);
    }
  }
}
