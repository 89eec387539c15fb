package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.core.geodatabase.Geodatabase;
import com.kaldo.core.geodatabase.GeodatabaseFeatureTable;
import com.kaldo.test.Gl;
import com.kaldo.test.Json;
import java.io.File;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;

/**
 * The local feature layer natives over a feature cache made here (a polygon
 * table of one middle square and a dozen small squares in a corner): both
 * initialisations and their refusals, selection, hidden rows, colours and
 * renderers; then on a map drawn on GL: the square drawn, hidden and
 * selected, picks, and the rows asked of Java through fetchFeatures.
 */
public final class FeatureLayerTest {
  static final String PARCELS = "{\"id\":0,\"name\":\"Parcels\",\"type\":\"Feature Layer\",\"geometryType\":\"kaldoGeometryPolygon\","
      + "\"objectIdField\":\"OBJECTID\",\"globalIdField\":\"GlobalID\",\"capabilities\":\"Create,Delete,Query,Update,Editing\","
      + "\"extent\":{\"xmin\":0,\"ymin\":0,\"xmax\":1000,\"ymax\":1000,\"spatialReference\":{\"wkid\":3857}},"
      + "\"drawingInfo\":{\"renderer\":{\"type\":\"simple\",\"symbol\":" + MapSurfaceTest.RED_FILL + "}},"
      + "\"fields\":["
      + "{\"name\":\"OBJECTID\",\"type\":\"kaldoFieldTypeOID\",\"editable\":false,\"nullable\":false},"
      + "{\"name\":\"GlobalID\",\"type\":\"kaldoFieldTypeGlobalID\",\"editable\":false,\"nullable\":false,\"length\":38},"
      + "{\"name\":\"NAME\",\"type\":\"kaldoFieldTypeString\",\"length\":50,\"editable\":true,\"nullable\":true},"
      + "{\"name\":\"Shape\",\"type\":\"kaldoFieldTypeGeometry\",\"editable\":true}],"
      + "\"relationships\":[]}";
  static final String BLUE = "{\"type\":\"simple\",\"symbol\":"
      + "{\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[0,0,255,255]}}";

  static String square(double x0, double y0, double x1, double y1) {
    return "{\"geometry\":{\"rings\":[[[" + x0 + "," + y0 + "],[" + x1 + "," + y0 + "],[" + x1 + "," + y1 + "],[" + x0 + ","
        + y1 + "],[" + x0 + "," + y0 + "]]]},\"attributes\":[{\"n\":\"NAME\",\"v\":\"p\",\"t\":0}]}";
  }

  static long[] sorted(long[] values) {
    if (values != null) Arrays.sort(values);
    return values;
  }

  public static void main(String[] args) throws Exception {
    // The test library alone: the geodatabase and layer natives share its handle registries.
    load("pelltide_java_test", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE));
    FeatureLayer f = new FeatureLayer();
    equal("handle 0 gives the defaults", true, () -> {
      f.nativeEnableCallback(0, true);
      f.nativeSetFeatureVisible(0, 1, true);
      f.nativeSetSelectionColor(0, 1);
      return !f.nativeInitialize(0, "x", 0) && !f.nativeInitializeFromGDB(0, 1, 0) && !f.nativeSetRenderer(0, BLUE)
          && f.nativeGetRenderer(0) == null && f.nativeGetGeometryType(0) == -1
          && f.nativeGetFeaturesAt(0, 1, 1, 1, 1) == null && !f.nativeSetSelectionIDs(0, new long[] {1}, false)
          && f.nativeGetSelectionIDs(0) == null && !f.nativeUnselectFeature(0, 1) && !f.nativeUnselectFeatures(0, null)
          && !f.nativeRemoveAllSelection(0) && !f.nativeIsFeatureSelected(0, 1) && !f.nativeIsFeatureVisible(0, 1)
          && f.nativeGetSelectionColor(0) == 0;
    });

    File dir = scratchFolder("flayer");
    String path = new File(dir, "parcels.geodatabase").getPath();
    long gdb = Geodatabase.nativeCreate(PARCELS, "", path, 3857);
    StringBuilder rows = new StringBuilder("{\"features\":[" + square(250, 250, 750, 750));
    for (int i = 0; i < 12; ++i) rows.append(",").append(square(0, 0, 100, 100));
    long[] ids = GeodatabaseFeatureTable.nativeAddFeature(gdb, 0, rows.append("]}").toString());
    long a = ids[0];
    long b = ids[1];

    long h = f.nativeCreateLayer();
    equal("not initialised: no geometry type", -1, () -> f.nativeGetGeometryType(h));
    equal("a null path", false, () -> f.nativeInitialize(h, null, 0));
    raises("an index past the sources", "Invalid layer ID", () -> f.nativeInitialize(h, path, 1));
    raises("a negative index", "Invalid layer ID", () -> f.nativeInitialize(h, path, -1));
    raises("a layer id of no source", "Invalid layer ID", () -> f.nativeInitializeFromGDB(h, gdb, 5));
    equal("geodatabase handle 0", false, () -> f.nativeInitializeFromGDB(h, 0, 0));
    equal("from the open geodatabase", true, () -> f.nativeInitializeFromGDB(h, gdb, 0));
    raises("initialised twice", "Layer has already been initialized!", () -> f.nativeInitializeFromGDB(h, gdb, 0));
    FeatureLayer byPath = new FeatureLayer();
    long p = byPath.nativeCreateLayer();
    equal("from the file", true, () -> byPath.nativeInitialize(p, path, 0));
    equal("a polygon table, either way", true,
          () -> f.nativeGetGeometryType(h) > 0 && f.nativeGetGeometryType(h) == byPath.nativeGetGeometryType(p));
    byPath.nativeRelease(p);

    // Selection and hidden rows.
    equal("nothing selected", null, () -> f.nativeGetSelectionIDs(h));
    equal("select", true, () -> f.nativeSetSelectionIDs(h, new long[] {a, b}, false));
    equal("selected", sorted(new long[] {a, b}), () -> sorted(f.nativeGetSelectionIDs(h)));
    equal("replace", true, () -> f.nativeSetSelectionIDs(h, new long[] {b}, false)
        && !f.nativeIsFeatureSelected(h, a) && f.nativeIsFeatureSelected(h, b));
    equal("add to", true, () -> f.nativeSetSelectionIDs(h, new long[] {a}, true));
    equal("unselect one", true, () -> f.nativeUnselectFeature(h, b) && !f.nativeIsFeatureSelected(h, b));
    equal("unselect a list, null too", true, () -> f.nativeUnselectFeatures(h, null) && f.nativeUnselectFeatures(h, new long[] {a})
        && f.nativeGetSelectionIDs(h) == null);
    f.nativeSetSelectionIDs(h, new long[] {a, b}, false);
    equal("remove all", true, () -> f.nativeRemoveAllSelection(h) && f.nativeGetSelectionIDs(h) == null);
    equal("rows that do not exist are ignored", true, () -> f.nativeSetSelectionIDs(h, new long[] {999999}, false)
        && f.nativeGetSelectionIDs(h) == null);
    f.nativeSetFeatureVisible(h, a, true);
    equal("hidden (true means hidden)", true, () -> f.nativeIsFeatureVisible(h, a));
    f.nativeSetFeaturesVisible(h, new long[] {a}, true);
    equal("shown by the list native (true means visible)", false, () -> f.nativeIsFeatureVisible(h, a));
    f.nativeSetFeaturesVisible(h, null, false);

    com.kaldo.test.Engine.layerTakeChanged(h);
    f.nativeSetSelectionColor(h, 0xFF00FF00);
    equal("colour stored unchanged, the layer changed", true,
          () -> f.nativeGetSelectionColor(h) == 0xFF00FF00 && com.kaldo.test.Engine.layerTakeChanged(h));
    f.nativeSetSelectionColor(h, 0xFF00FF00);
    equal("the same colour changes nothing", false, () -> com.kaldo.test.Engine.layerTakeChanged(h));

    // Renderers: the source's; another; null goes back to the source's.
    equal("the source's renderer", "simple",
          () -> Json.object(new String(f.nativeGetRenderer(h), StandardCharsets.UTF_8)).get("type"));
    equal("another renderer", true, () -> f.nativeSetRenderer(h, BLUE));
    raises("a renderer reading a missing field", "Field \"NOPE\" does not exist.", () -> f.nativeSetRenderer(h,
        "{\"type\":\"uniqueValue\",\"field1\":\"NOPE\",\"uniqueValueInfos\":[]}"));
    equal("null: the source's again", true, () -> f.nativeSetRenderer(h, null)
        && new String(f.nativeGetRenderer(h), StandardCharsets.UTF_8).contains("255,0,0"));
    f.nativeEnableLabels(h, false);

    // On a map.
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, MapSurfaceTest.SIZE, MapSurfaceTest.SIZE);
    equal("a pick off the map: IllegalStateException", "Layer is not bound to a map!", () -> {
      try {
        f.nativeGetFeaturesAt(h, 32, 32, 2, 1);
      } catch (IllegalStateException e) {
        return e.getMessage();
      }
      return null;
    });
    f.nativeEnableCallback(h, true);
    f.nativeEnableCallback(h, true);
    surface.nativeMapAddLayer(map, h, -1);
    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE, Bitmap.RGBA_8888);
    equal("the square drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        g -> MapSurfaceTest.is(g.rgba(32, 32), 255, 0, 0) && MapSurfaceTest.is(frame.rgba(13, 32), 229, 229, 229)));
    equal("the rows asked of Java", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        g -> !f.fetches.isEmpty()));
    FeatureLayer.Fetch fetch = f.fetches.get(0);
    equal("every cached row in the extent", 13, () -> fetch.ids.length);
    equal("the extent covers the view", true, () -> fetch.extent.length == 4 && fetch.extent[0] <= 0
        && fetch.extent[1] <= 0 && fetch.extent[2] >= 1000 && fetch.extent[3] >= 1000);
    equal("a scale", true, () -> fetch.scale > 0);

    equal("picked", new long[] {a}, () -> f.nativeGetFeaturesAt(h, 32, 32, 2, -5));
    equal("a negative count means 10", 10, () -> f.nativeGetFeaturesAt(h, 3, 61, 2, -5).length);
    equal("a count of 2", 2, () -> f.nativeGetFeaturesAt(h, 3, 61, 2, 2).length);
    equal("nothing there", 0, () -> f.nativeGetFeaturesAt(h, 32, 5, 1, -1).length);

    f.nativeSetFeatureVisible(h, a, true);
    equal("a hidden row is not drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        g -> !MapSurfaceTest.is(g.rgba(32, 32), 255, 0, 0)));
    f.nativeSetFeatureVisible(h, a, false);
    f.nativeSetSelectionIDs(h, new long[] {a}, false);
    // A glow of the selection colour (green here) just outside the square.
    equal("a selected row glows in the selection colour", true, () -> MapSurfaceTest.uncheckedRender(surface, map,
        device, frame, g -> g.rgba(14, 32)[1] > 235 && g.rgba(14, 32)[0] < 160 && MapSurfaceTest.is(g.rgba(32, 32), 255, 0, 0)));
    f.nativeRemoveAllSelection(h);
    equal("and no more once unselected", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        g -> MapSurfaceTest.is(g.rgba(14, 32), 229, 229, 229)));
    f.nativeEnableCallback(h, false);

    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    f.nativeRelease(h);
    Geodatabase.nativeRelease(gdb);
    Gl.release();
    finish();
  }
}
