package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.android.map.wqz.TessmarFeatureLayer;
import com.kaldo.core.renderer.DictionaryRenderer;
import com.kaldo.test.Engine;
import com.kaldo.test.Gl;
import com.kaldo.test.Json;
import java.util.Map;

/**
 * The graphics-layer natives for selection, renderers, picking and queries,
 * on both layer kinds: selection sets, the selection colour and the changed
 * flag, renderer JSON and the dictionary renderer reference, object-id
 * queries by ids and geometry, the selection symbol; picks on a map drawn on
 * GL (the device pick served by the next frame for a picker on another
 * thread) and a selection that reaches the frame.
 */
public final class GraphicsLayerSelectionTest {
  static final String RED_FILL = GraphicsLayerTest.RED_FILL;
  static final String SIMPLE = "{\"type\":\"simple\",\"symbol\":" + RED_FILL + "}";
  static byte[] MIDDLE, CORNER, FAR;

  static String oid(int value) {
    return "[{\"n\":\"OBJECTID\",\"v\":\"" + value + "\",\"t\":1}]";
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java_test", "pelltide_java_gl_test");
    MIDDLE = Engine.shape("POLYGON ((250 250, 750 250, 750 750, 250 750, 250 250))");
    CORNER = Engine.shape("POLYGON ((0 0, 100 0, 100 100, 0 100, 0 0))");
    FAR = Engine.shape("POLYGON ((900 900, 950 900, 950 950, 900 950, 900 900))");
    equal("GL context current", true, () -> Gl.makeCurrent(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE));
    handleZero();
    for (int kind : new int[] {1, 0}) layerNatives(kind);
    onMap();
    Gl.release();
    finish();
  }

  static void handleZero() {
    TessmarFeatureLayer t = new TessmarFeatureLayer();
    GraphicsLayer g = t;
    equal("handle 0 gives the defaults", true, () -> {
      g.nativeSetSelectionColor(0, 5);
      g.nativeSetSelectionIDs(0, new int[] {1}, false);
      t.nativeSetSelectionSymbol(0, RED_FILL);
      return g.nativeGetSelectionColor(0) == 0 && g.nativeGetSelectionIDs(0) == null
          && !g.nativeRemoveAllSelection(0) && !g.nativeUnselectGraphic(0, 1) && !g.nativeIsGraphicSelected(0, 1)
          && !g.nativeSetRenderer(0, SIMPLE) && g.nativeGetRenderer(0) == null
          && g.nativeGetGraphicsAt(0, 1, 1, 1, 1) == null && g.nativeGetGraphicOIDs(0, "OBJECTID") == null
          && t.nativeGetSelectionSymbol(0) == null && t.nativeAddSelectedGraphic(0, RED_FILL, MIDDLE) == 0
          && t.nativeQueryOIDs(0, new int[] {1}, null, "OBJECTID") == null
          && t.nativeQueryFeaturesGID(0, new int[] {1}, null, "OBJECTID") == null;
    });
    raises("a released handle", "Invalid layer handle.", () -> {
      long h = g.nativeCreateLayer(0, 0);
      g.nativeRelease(h);
      g.nativeGetSelectionIDs(h);
    });
  }

  static void layerNatives(int kind) {
    String k = "kind " + kind + ": ";
    TessmarFeatureLayer t = new TessmarFeatureLayer();
    GraphicsLayer layer = t;
    long h = layer.nativeCreateLayer(kind, 0);
    layer.nativeInitialize(h, null, 3857, 0, 0, 1000, 1000);
    equal(k + "no graphics: no object ids", null, () -> layer.nativeGetGraphicOIDs(h, "OBJECTID"));
    equal(k + "no graphics: no query", null, () -> t.nativeQueryOIDs(h, new int[] {7}, MIDDLE, "OBJECTID"));
    int a = layer.nativeAddGraphic(h, RED_FILL, MIDDLE, null, oid(7), 0);
    int b = layer.nativeAddGraphic(h, RED_FILL, CORNER, null, oid(9), 0);
    int c = layer.nativeAddGraphic(h, RED_FILL, MIDDLE, null, null, 0);
    int d = layer.nativeAddGraphic(h, RED_FILL, FAR, null, oid(7), 0);

    // The colour as Java gave it, 0xAABBGGRR; the layer marked changed only
    // when it differs.
    equal(k + "default selection colour (cyan)", 0xFFFFFF00, () -> layer.nativeGetSelectionColor(h));
    Engine.layerTakeChanged(h);
    layer.nativeSetSelectionColor(h, 0xFF0000FF);
    equal(k + "opaque red stored unchanged", 0xFF0000FF, () -> layer.nativeGetSelectionColor(h));
    equal(k + "a new colour marks the layer changed", true, () -> Engine.layerTakeChanged(h));
    layer.nativeSetSelectionColor(h, 0xFF0000FF);
    equal(k + "the same colour does not", false, () -> Engine.layerTakeChanged(h));

    equal(k + "nothing selected", null, () -> layer.nativeGetSelectionIDs(h));
    layer.nativeSetSelectionIDs(h, new int[] {a, b}, false);
    equal(k + "selected", new int[] {a, b}, () -> sorted(layer.nativeGetSelectionIDs(h)));
    layer.nativeSetSelectionIDs(h, new int[] {c}, true);
    equal(k + "added to", new int[] {a, b, c}, () -> sorted(layer.nativeGetSelectionIDs(h)));
    layer.nativeSetSelectionIDs(h, new int[] {b}, false);
    equal(k + "replaced", new int[] {b}, () -> layer.nativeGetSelectionIDs(h));
    equal(k + "is selected", true, () -> layer.nativeIsGraphicSelected(h, b) && !layer.nativeIsGraphicSelected(h, a));
    layer.nativeSetSelectionIDs(h, null, true);
    equal(k + "null added changes nothing", new int[] {b}, () -> layer.nativeGetSelectionIDs(h));
    equal(k + "unselect", true, () -> layer.nativeUnselectGraphic(h, b) && layer.nativeGetSelectionIDs(h) == null);
    equal(k + "an unknown graphic is not selected", false, () -> layer.nativeIsGraphicSelected(h, 999999));
    layer.nativeSetSelectionIDs(h, new int[] {a}, false);
    layer.nativeSetSelectionIDs(h, null, false);
    equal(k + "null replacing clears", null, () -> layer.nativeGetSelectionIDs(h));
    layer.nativeSetSelectionIDs(h, new int[] {a, c}, false);
    equal(k + "remove all", true, () -> layer.nativeRemoveAllSelection(h) && layer.nativeGetSelectionIDs(h) == null);

    // Renderers: JSON back as bytes; null removes; the dictionary renderer
    // as its reference, without a blank.
    equal(k + "no renderer", null, () -> layer.nativeGetRenderer(h));
    equal(k + "simple renderer set", true, () -> layer.nativeSetRenderer(h, SIMPLE));
    Map<String, Object> renderer = Json.object(new String(layer.nativeGetRenderer(h), java.nio.charset.StandardCharsets.UTF_8));
    equal(k + "renderer JSON", "simple", () -> renderer.get("type"));
    raises(k + "a malformed renderer", "The renderer is not valid JSON: reached end of data : 8",
           () -> layer.nativeSetRenderer(h, "{\"type\":"));
    equal(k + "the renderer kept", true, () -> layer.nativeGetRenderer(h) != null);
    equal(k + "null removes", true, () -> layer.nativeSetRenderer(h, null) && layer.nativeGetRenderer(h) == null);
    equal(k + "dictionary renderer", true, () -> layer.nativeSetRenderer(h, "{\"type\":\"dictionary\"}"));
    String reference = new String(layer.nativeGetRenderer(h), java.nio.charset.StandardCharsets.UTF_8);
    equal(k + "the dictionary renderer reference", true,
          () -> reference.matches("\\{\"type\":\"dictionary\",\"handle\":-?[1-9][0-9]*\\}"));
    equal(k + "the same object each time", reference,
          () -> new String(layer.nativeGetRenderer(h), java.nio.charset.StandardCharsets.UTF_8));
    // Set on another layer, the reference gives it that same renderer.
    GraphicsLayer other = new GraphicsLayer();
    long o = other.nativeCreateLayer(kind, 0);
    equal(k + "a reference set on another layer", reference, () -> other.nativeSetRenderer(o, reference)
        ? new String(other.nativeGetRenderer(o), java.nio.charset.StandardCharsets.UTF_8) : "not set");
    other.nativeRelease(o);
    // The reference's number is the DictionaryRenderer natives' handle.
    long dictionary = Long.parseLong(reference.replaceAll("[^-0-9]", ""));
    equal(k + "its symbol scale factor", 1.0, () -> DictionaryRenderer.nativeGetSymbolScaleFactor(dictionary));
    DictionaryRenderer.nativeSetLabelMaxScale(dictionary, 1000);
    DictionaryRenderer.nativeSetLabelMinScale(dictionary, 50000);
    DictionaryRenderer.nativeSetLabelsVisible(dictionary, true);
    equal(k + "label settings", true, () -> DictionaryRenderer.nativeGetLabelMaxScale(dictionary) == 1000
        && DictionaryRenderer.nativeGetLabelMinScale(dictionary) == 50000 && DictionaryRenderer.nativeGetLabelsVisible(dictionary));
    DictionaryRenderer.nativeSetLabelsVisible(dictionary, false);
    equal(k + "labels hidden", false, () -> DictionaryRenderer.nativeGetLabelsVisible(dictionary));
    layer.nativeSetRenderer(h, null);
    // Once no layer keeps it, the number reaches nothing: the defaults.
    equal(k + "a renderer no layer keeps", true, () -> DictionaryRenderer.nativeGetSymbolScaleFactor(dictionary) == 0
        && DictionaryRenderer.nativeGetLabelMaxScale(dictionary) == 0 && !DictionaryRenderer.nativeGetLabelsVisible(dictionary));
    equal(k + "a made-up number", 0.0, () -> DictionaryRenderer.nativeGetSymbolScaleFactor(12345));

    // Object ids: -1 for a graphic without the field.
    // Results follow the layer's own graphic order.
    int[] order = layer.nativeGetGraphics(h);
    java.util.Map<Integer, Integer> oids = java.util.Map.of(a, 7, b, 9, c, -1, d, 7);
    java.util.function.Function<java.util.function.IntPredicate, int[]> inOrder =
        keep -> java.util.Arrays.stream(order).filter(keep).toArray();
    equal(k + "object ids in graphic order", java.util.Arrays.stream(order).map(oids::get).toArray(),
          () -> layer.nativeGetGraphicOIDs(h, "OBJECTID"));
    equal(k + "a null field", null, () -> layer.nativeGetGraphicOIDs(h, null));
    equal(k + "an absent field", new int[] {-1, -1, -1, -1}, () -> layer.nativeGetGraphicOIDs(h, "other"));
    equal(k + "no ids and no geometry", null, () -> t.nativeQueryOIDs(h, new int[0], null, "OBJECTID"));
    equal(k + "ids only: once per graphic carrying them",
          java.util.Arrays.stream(inOrder.apply(id -> id != c)).map(oids::get).toArray(),
          () -> t.nativeQueryOIDs(h, new int[] {9, 7, 5}, null, "OBJECTID"));
    equal(k + "ids only, graphic ids", inOrder.apply(id -> id == a || id == d),
          () -> t.nativeQueryFeaturesGID(h, new int[] {7}, null, "OBJECTID"));
    // The middle square is met by graphics a and c; c has no object id.
    byte[] probe = Engine.shape("POLYGON ((400 400, 600 400, 600 600, 400 600, 400 400))");
    equal(k + "by geometry", new int[] {7}, () -> t.nativeQueryOIDs(h, null, probe, "OBJECTID"));
    equal(k + "by geometry, graphic ids", new int[] {a}, () -> t.nativeQueryFeaturesGID(h, null, probe, "OBJECTID"));
    equal(k + "by ids or geometry", inOrder.apply(id -> id == a || id == b),
          () -> t.nativeQueryFeaturesGID(h, new int[] {9}, probe, "OBJECTID"));
    equal(k + "a null field", null, () -> t.nativeQueryOIDs(h, new int[] {7}, probe, null));
    equal(k + "nothing matched", null, () -> t.nativeQueryOIDs(h, new int[] {1234}, null, "OBJECTID"));

    // Selection symbol and a graphic added selected.
    equal(k + "no selection symbol", null, () -> t.nativeGetSelectionSymbol(h));
    t.nativeSetSelectionSymbol(h, GraphicsLayerTest.MARKER);
    equal(k + "selection symbol", GraphicsLayerTest.MARKER, () -> t.nativeGetSelectionSymbol(h));
    t.nativeSetSelectionSymbol(h, null);
    equal(k + "selection symbol removed", null, () -> t.nativeGetSelectionSymbol(h));
    int selected = t.nativeAddSelectedGraphic(h, RED_FILL, CORNER);
    equal(k + "added selected", true, () -> selected > 0 && layer.nativeIsGraphicSelected(h, selected));

    // Not on a map: the pick cannot be made.
    equal(k + "pick off the map: IllegalStateException", true, () -> {
      try {
        layer.nativeGetGraphicsAt(h, 1, 1, 1, 1);
      } catch (IllegalStateException e) {
        return e.getMessage().contains("bound");
      }
      return false;
    });
    layer.nativeRelease(h);
  }

  static int[] sorted(int[] values) {
    if (values != null) java.util.Arrays.sort(values);
    return values;
  }

  static void onMap() throws Exception {
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, MapSurfaceTest.SIZE, MapSurfaceTest.SIZE);
    GraphicsLayer gpu = new GraphicsLayer();
    long g = gpu.nativeCreateLayer(1, 0);
    gpu.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    int square = gpu.nativeAddGraphic(g, RED_FILL, MIDDLE, null, oid(7), 0);
    GraphicsLayer cpu = new GraphicsLayer();
    long c = cpu.nativeCreateLayer(0, 0);
    cpu.nativeInitialize(c, null, 3857, 0, 0, 1000, 1000);
    // Ten small squares on one spot of the CPU layer, in the frame's corner.
    for (int i = 0; i < 12; ++i) cpu.nativeAddGraphic(c, RED_FILL, CORNER, null, oid(i), 0);
    surface.nativeMapAddLayer(map, g, -1);
    surface.nativeMapAddLayer(map, c, -1);
    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE, Bitmap.RGBA_8888);
    equal("the square drawn", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0)));

    // The CPU layer picks at once: a negative count means 10; an empty spot
    // gives an empty array.
    equal("CPU pick, at most 10", 10, () -> cpu.nativeGetGraphicsAt(c, 3, 61, 2, -1).length);
    equal("CPU pick, a count of 3", 3, () -> cpu.nativeGetGraphicsAt(c, 3, 61, 2, 3).length);
    equal("CPU pick, nothing there", 0, () -> cpu.nativeGetGraphicsAt(c, 32, 5, 1, -1).length);
    // The device pick on the GL thread has no device to draw with: nothing.
    equal("GPU pick on the GL thread", 0, () -> gpu.nativeGetGraphicsAt(g, 32, 32, 2, -1).length);
    // From another thread it is served by the next frame drawn here.
    int[][] picked = new int[1][];
    Thread picker = new Thread(() -> picked[0] = gpu.nativeGetGraphicsAt(g, 32, 32, 2, -1));
    picker.start();
    long end = System.currentTimeMillis() + 20000;
    while (picker.isAlive() && System.currentTimeMillis() < end) {
      surface.nativeForceRedraw(map);
      surface.nativeMapRender(map, device);
      picker.join(20);
    }
    equal("GPU pick from another thread", new int[] {square}, () -> picked[0]);

    // A selection reaches the frame as a halo of the selection colour around
    // the square, and leaves it.
    equal("no halo before", true, () -> MapSurfaceTest.is(frame.rgba(13, 32), 229, 229, 229));
    gpu.nativeSetSelectionColor(g, 0xFF00FF00);
    gpu.nativeSetSelectionIDs(g, new int[] {square}, false);
    equal("a green halo", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> f.rgba(13, 32)[1] > 235 && f.rgba(13, 32)[0] < 160 && MapSurfaceTest.is(f.rgba(32, 32), 255, 0, 0)));
    gpu.nativeRemoveAllSelection(g);
    equal("the halo gone", true, () -> MapSurfaceTest.uncheckedRender(surface, map, device, frame,
        f -> MapSurfaceTest.is(f.rgba(13, 32), 229, 229, 229)));

    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    gpu.nativeRelease(g);
    cpu.nativeRelease(c);
  }
}
