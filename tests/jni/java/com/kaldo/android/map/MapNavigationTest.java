package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.test.Gl;
import java.util.function.BooleanSupplier;

/**
 * The view of a map drawn from Java: a red square in the middle of a
 * 0…1000 web-mercator extent, moved, zoomed and rotated immediately and
 * animated (the Pulse thread runs the animations), with the frames read back
 * and the view queried after each move.
 */
public final class MapNavigationTest {
  static final int SIZE = 64;
  static final double RESOLUTION = 1000.0 / SIZE;

  static MapSurface surface;
  static long map;
  static long device;
  static final Bitmap frame = new Bitmap(SIZE, SIZE, Bitmap.RGBA_8888);

  static boolean red(int x, int y) {
    int[] p = frame.rgba(x, y);
    return p[0] == 255 && p[1] == 0 && p[2] == 0;
  }

  /** Renders after each request until the condition holds (or 20 s pass). */
  static boolean until(BooleanSupplier condition) {
    long end = System.currentTimeMillis() + 20000;
    try {
      while (System.currentTimeMillis() < end) {
        int seen = surface.renderRequests;
        surface.nativeMapRender(map, device);
        if (Gl.readPixels(frame) && condition.getAsBoolean()) return true;
        surface.awaitRenderRequest(seen, 100);
      }
    } catch (InterruptedException e) {
      throw new RuntimeException(e);
    }
    return false;
  }

  static boolean close(double a, double b, double tolerance) {
    return Math.abs(a - b) <= tolerance;
  }

  /** The view back at the anchor (500, 500), 1000/64 units a pixel, north up. */
  static void home() {
    surface.nativeMapSetOrientation(map, 0, false);
    surface.nativeMapSetResolution(map, RESOLUTION, false);
    surface.nativeMapSetMapAnchor(map, 500, 500, false);
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(SIZE, SIZE));
    surface = new MapSurface();

    // Handle 0: the defaults, nothing raised.
    equal("anchor of 0", new double[] {0, 0}, () -> surface.nativeMapGetMapAnchor(0));
    equal("screen point of 0", true, () -> {
      float[] p = surface.nativeMapToScreenPoint(0, 1, 2);
      return p.length == 2 && p[0] == 0 && p[1] == 0;
    });
    equal("map point of 0", new double[] {0, 0}, () -> surface.nativeMapToMapPoint(0, 1, 2));
    equal("maximum extent of 0", null, () -> surface.nativeMapGetMaxExtent(0));
    equal("extent of 0", null, () -> surface.nativeQueryExtent(0));
    equal("spatial reference of 0", null, () -> surface.nativeMapGetSpatialReference(0));
    equal("scale, resolution and orientation of 0", 0.0,
          () -> surface.nativeMapGetScale(0) + surface.nativeMapGetResolution(0) + surface.nativeMapGetOrientation(0)
              + surface.nativeGetMinScale(0) + surface.nativeGetMaxResolution(0));
    equal("spatial reference set on 0", false, () -> surface.nativeSetSpatialReference(0, 3857, null, 0, 0, 1, 1));
    equal("wrap-around of 0", false, () -> surface.nativeIsWrapAroundEnabled(0));
    equal("setters of 0 do nothing", true, () -> {
      surface.nativeMapPan(0, 1, 1, true);
      surface.nativeMapZoom(0, 2);
      surface.nativeMapSetScale(0, 1000, true);
      surface.nativeMapSetExtent(0, 0, 0, 1, 1);
      surface.nativeEnableWrapAround(0);
      return true;
    });

    // A map without a layer: no spatial reference, no maximum extent; a
    // spatial reference from WKT alone reads back with ID "0".
    MapSurface bare = new MapSurface();
    long empty = bare.nativeMapCreate(0, 0, 0, 96f);
    raises("a device handle as a map", "Invalid map handle.", () -> bare.nativeMapGetScale(empty + 1));
    equal("no spatial reference yet", null, () -> bare.nativeMapGetSpatialReference(empty));
    equal("no maximum extent (null, not NaN)", null, () -> bare.nativeMapGetMaxExtent(empty));
    bare.nativeMapSetMaxExtent(empty, -10, -20, 30, 40);
    equal("maximum extent set", new double[] {-10, -20, 30, 40}, () -> bare.nativeMapGetMaxExtent(empty));
    bare.nativeMapSetMaxExtent(empty, Double.NaN, Double.NaN, Double.NaN, Double.NaN);
    equal("an empty maximum extent removes it", null, () -> bare.nativeMapGetMaxExtent(empty));
    String wkt = "GEOGCS[\"Sphere test\",DATUM[\"D_Sphere_test\",SPHEROID[\"Sphere_test\",6371000.0,0.0]],"
        + "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    equal("a spatial reference from WKT", true, () -> bare.nativeSetSpatialReference(empty, 0, wkt, -10, -10, 10, 10));
    equal("read back with ID 0", true, () -> {
      String[] sr = bare.nativeMapGetSpatialReference(empty);
      return sr.length == 2 && sr[0].equals("0") && sr[1].length() > 0;
    });
    equal("a second spatial reference is refused", false,
          () -> bare.nativeSetSpatialReference(empty, 3857, null, -5, -5, 5, 5));
    bare.nativeMapRelease(empty);

    // The drawn map.
    map = surface.nativeMapCreate(0, 0, 0, 96f);
    device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, SIZE, SIZE);
    GraphicsLayer layer = new GraphicsLayer();
    long g = layer.nativeCreateLayer(1, 0);
    layer.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    layer.nativeAddGraphic(g, MapSurfaceTest.RED_FILL, com.kaldo.test.Engine.shape(
        "POLYGON ((250 250, 750 250, 750 750, 250 750, 250 250))"), null, null, 0);
    surface.nativeMapAddLayer(map, g, -1);
    surface.nativeMapUnPause(map, device);
    equal("the square drawn in the middle", true, () -> until(() -> red(32, 32)));
    equal("the layer's spatial reference is the map's", true, () -> {
      String[] sr = surface.nativeMapGetSpatialReference(map);
      return sr != null && sr[0].equals("3857") && sr[1].length() > 0;
    });
    near("the layer's full extent became the maximum extent", new double[] {0, 0, 1000, 1000}, 1e-9,
         () -> surface.nativeMapGetMaxExtent(map));
    // Without the limit the view may show more than the layer.
    surface.nativeMapSetMaxExtent(map, Double.NaN, Double.NaN, Double.NaN, Double.NaN);
    equal("limit removed", null, () -> surface.nativeMapGetMaxExtent(map));

    home();
    near("extent of the anchor and resolution", new double[] {0, 0, 1000, 1000}, 1e-6,
         () -> surface.nativeQueryExtent(map));
    near("resolution", RESOLUTION, 1e-9, () -> surface.nativeMapGetResolution(map));
    equal("map to screen and back", true, () -> {
      float[] s = surface.nativeMapToScreenPoint(map, 750, 250);
      double[] m = surface.nativeMapToMapPoint(map, s[0], s[1]);
      return close(s[0], 48, 1e-3) && close(s[1], 48, 1e-3) && close(m[0], 750, 1e-3) && close(m[1], 250, 1e-3);
    });
    equal("a spatial reference on a map that has one: false, the extent applied", false,
          () -> surface.nativeSetSpatialReference(map, 4326, null, 0, 0, 2000, 2000));
    near("the extent of the refused call", new double[] {0, 0, 2000, 2000}, 1e-6,
         () -> surface.nativeQueryExtent(map));
    home();

    // Immediate moves reach the next frame.
    surface.nativeMapPan(map, 32, 0, false);
    equal("a pan of half the width moves the anchor a quarter of the extent", true, () -> {
      double[] a = surface.nativeMapGetMapAnchor(map);
      return close(Math.abs(a[0] - 500), 500, 1e-6) && close(a[1], 500, 1e-6);
    });
    home();
    surface.nativeMapSetMapAnchor(map, 1000, 500, false);
    equal("the anchor at the square's right: it is drawn left of the middle", true,
          () -> until(() -> red(8, 32) && !red(40, 32)));
    home();
    surface.nativeMapZoomAt(map, 2, 32, 32, false);
    near("zoomed in about the middle", RESOLUTION / 2, 1e-9, () -> surface.nativeMapGetResolution(map));
    equal("the square fills the frame", true, () -> until(() -> red(2, 2) && red(61, 61)));
    home();
    surface.nativeMapSetResolutionAt(map, RESOLUTION * 2, 0, 0, false);
    equal("the screen point kept in place", true, () -> {
      double[] m = surface.nativeMapToMapPoint(map, 0, 0);
      return close(m[0], 0, 1e-6) && close(m[1], 1000, 1e-6);
    });
    home();
    double scale = surface.nativeMapGetScale(map);
    equal("a scale for the resolution", true, () -> scale > 0);
    surface.nativeMapSetScale(map, scale * 4, false);
    near("scale set", RESOLUTION * 4, 1e-6, () -> surface.nativeMapGetResolution(map));
    home();
    surface.nativeMapSetOrientation(map, 30, false);
    near("orientation", 30, 1e-9, () -> surface.nativeMapGetOrientation(map));
    surface.nativeMapSetOrientationAt(map, 90, 0, 0, false);
    near("orientation about a point", 90, 1e-9, () -> surface.nativeMapGetOrientation(map));
    home();

    // Limits.
    surface.nativeSetMinResolution(map, 1);
    surface.nativeSetMaxResolution(map, 100);
    near("resolution limits", new double[] {1, 100}, 1e-9,
         () -> new double[] {surface.nativeGetMinResolution(map), surface.nativeGetMaxResolution(map)});
    surface.nativeMapSetResolution(map, 1000, false);
    near("a resolution past the limit is held at it", 100, 1e-9, () -> surface.nativeMapGetResolution(map));
    surface.nativeSetMinResolution(map, 0);
    surface.nativeSetMaxResolution(map, 0);
    surface.nativeSetMinScale(map, 5e6);
    surface.nativeSetMaxScale(map, 1e3);
    near("scale limits", new double[] {5e6, 1e3}, 1e-3,
         () -> new double[] {surface.nativeGetMinScale(map), surface.nativeGetMaxScale(map)});
    surface.nativeSetMinScale(map, 0);
    surface.nativeSetMaxScale(map, 0);
    home();

    // Animated: queued, then run on the Pulse thread until the target.
    surface.nativeMapSetMapAnchor(map, 250, 250, true);
    equal("an animated anchor arrives", true, () -> until(() -> {
      double[] a = surface.nativeMapGetMapAnchor(map);
      return close(a[0], 250, 1e-6) && close(a[1], 250, 1e-6);
    }));
    equal("and the square's corner is in the middle of the frame", true,
          () -> until(() -> red(36, 28) && !red(28, 36)));
    home();
    surface.nativeMapZoom(map, 2);
    equal("an animated zoom by 2 halves the resolution", true,
          () -> until(() -> close(surface.nativeMapGetResolution(map), RESOLUTION / 2, 1e-4)));
    home();
    surface.nativeMapSetScale(map, scale * 2, true);
    equal("an animated scale arrives", true,
          () -> until(() -> close(surface.nativeMapGetScale(map), scale * 2, scale * 1e-6)));
    home();
    surface.nativeMapSetResolution(map, RESOLUTION / 4, true);
    equal("an animated resolution arrives", true,
          () -> until(() -> close(surface.nativeMapGetResolution(map), RESOLUTION / 4, 1e-6)));
    home();
    surface.nativeMapSetOrientation(map, 45, true);
    equal("an animated rotation arrives", true,
          () -> until(() -> close(surface.nativeMapGetOrientation(map), 45, 1e-4)));
    home();
    surface.nativeMapPan(map, 0, 16, true);
    equal("an animated pan arrives", true,
          () -> until(() -> close(Math.abs(surface.nativeMapGetMapAnchor(map)[1] - 500), 250, 1e-2)));
    home();
    surface.nativeMapSetScaleAt(map, scale, 100, 900);
    equal("an animated scale about a map point centres on it", true, () -> until(() -> {
      double[] a = surface.nativeMapGetMapAnchor(map);
      return close(a[0], 100, 1e-6) && close(a[1], 900, 1e-6);
    }));
    home();

    // Wrap-around: requested, settled by a pulse, switched off.
    surface.nativeEnableWrapAround(map);
    surface.nativeForceRedraw(map);
    equal("wrap-around settles on a web-mercator map", true, () -> until(() -> surface.nativeIsWrapAroundEnabled(map)));
    surface.nativeEnableWrapAround(map);
    equal("enabling again changes nothing", true, () -> surface.nativeIsWrapAroundEnabled(map));
    surface.nativeDisableWrapAround(map);
    equal("off", false, () -> surface.nativeIsWrapAroundEnabled(map));

    surface.nativeSetSelectionColorWidth(map, 3);
    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    raises("a released map", "Invalid map handle.", () -> surface.nativeMapGetResolution(map));
    layer.nativeRelease(g);
    Gl.release();
    finish();
  }
}
