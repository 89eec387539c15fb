package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;
import java.nio.ByteBuffer;

/**
 * The graphics natives on both layer kinds: graphics built from symbol,
 * shape, popup and attribute JSON, read back, changed and removed; the
 * attribute and popup JSON as the Java side reads them (valid JSON escapes);
 * bulk adds and replaces; failures through the standard translation.
 */
public final class GraphicsLayerTest {
  static final String RED_FILL = "{\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[255,0,0,255]}";
  static final String MARKER =
      "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSCircle\",\"color\":[0,0,255,255],\"size\":8,\"angle\":0,\"xoffset\":0,\"yoffset\":0}";

  public static void main(String[] args) {
    load("pelltide_java", "pelltide_java_test");
    for (int kind : new int[] {1, 0}) run(kind);
    finish();
  }

  static void run(int kind) {
    String k = "kind " + kind + ": ";
    GraphicsLayer layer = new GraphicsLayer();
    long h = layer.nativeCreateLayer(kind, 2);
    equal(k + "handle", true, () -> h != 0);
    equal(k + "initialize", true, () -> layer.nativeInitialize(h, null, 3857, 0, 0, 1000, 1000));
    raises(k + "initialize twice", "Layer has already been initialized!",
           () -> layer.nativeInitialize(h, null, 3857, 0, 0, 1000, 1000));
    equal(k + "empty layer has no ids", null, () -> layer.nativeGetGraphics(h));

    byte[] square = Engine.shape("POLYGON ((100 100, 900 100, 900 900, 100 900, 100 100))");
    String attributes = "[{\"n\":\"a\\\"b\\\\c\\td\u00e9\",\"v\":\"x\",\"t\":0}, {\"n\":\"count\",\"v\":\"5\",\"t\":1}, "
        + "{\"n\":\"emoji\",\"v\":\"\uD83D\uDE00\",\"t\":0}, {\"n\":\"flag\",\"v\":\"TRUEish\",\"t\":4}, "
        + "{\"n\":\"none\",\"v\":null,\"t\":10}, {\"n\":\"small\",\"v\":\"7\",\"t\":8}]";
    int id = layer.nativeAddGraphic(h, RED_FILL, square, "{\"title\":\"T\",\"content\":\"C\u00e9\"}", attributes, 4);
    equal(k + "an id", true, () -> id > 0);
    equal(k + "count", 1, () -> layer.nativeGetNumberOfGraphics(h));
    equal(k + "ids", new int[] {id}, () -> layer.nativeGetGraphics(h));
    equal(k + "symbol", RED_FILL, () -> layer.nativeGetSymbol(h, id));
    equal(k + "geometry", Engine.wkt(square), () -> Engine.wkt(layer.nativeGetGeometry(h, id)));
    equal(k + "draw order", 4, () -> layer.nativeGetDrawOrder(h, id));
    // Written back in map order with valid escapes: quote, backslash, tab by
    // letter, U+00E9 in four digits, U+1F600 as a surrogate pair; bools as
    // read; the empty value as null with tag 10; a short with tag 8.
    equal(k + "attributes", "[{\"n\":\"a\\\"b\\\\c\\td\\u00E9\",\"v\":\"x\",\"t\":0}, "
        + "{\"n\":\"count\",\"v\":\"5\",\"t\":1}, {\"n\":\"emoji\",\"v\":\"\\uD83D\\uDE00\",\"t\":0}, "
        + "{\"n\":\"flag\",\"v\":\"true\",\"t\":4}, {\"n\":\"none\",\"v\":null,\"t\":10}, "
        + "{\"n\":\"small\",\"v\":\"7\",\"t\":8}]", () -> layer.nativeGetAttributes(h, id));
    equal(k + "popup", "{\"title\":\"T\",\"content\":\"C\\u00E9\"}", () -> layer.nativeGetInfoTemplate(h, id));
    equal(k + "popup of an unknown graphic", null, () -> layer.nativeGetInfoTemplate(h, 999999));

    // Members in any order, unknown members skipped whatever their value.
    layer.nativeUpdateGraphicAttributes(h, id, "[{\"t\":2,\"x\":{\"n\":\"no\"},\"v\":\"1.5\",\"y\":[1,2],\"n\":\"d\"}]");
    equal(k + "attributes replaced", "[{\"n\":\"d\",\"v\":\"1.5\",\"t\":2}]", () -> layer.nativeGetAttributes(h, id));
    layer.nativeUpdateGraphicAttributes(h, id, null);
    equal(k + "null attributes change nothing", "[{\"n\":\"d\",\"v\":\"1.5\",\"t\":2}]",
          () -> layer.nativeGetAttributes(h, id));
    raisesStartingWith(k + "malformed attribute JSON", "The attributes are not valid JSON: ",
                       () -> layer.nativeUpdateGraphicAttributes(h, id, "[{\"n\":"));
    raises(k + "a numeric tag with a null value", "The value \"\" of the attribute \"x\" does not read as a number of type 1.",
           () -> layer.nativeUpdateGraphicAttributes(h, id, "[{\"n\":\"x\",\"v\":null,\"t\":1}]"));
    raises(k + "a number that does not read", "The value \"abc\" of the attribute \"x\" does not read as a number of type 3.",
           () -> layer.nativeAddGraphic(h, RED_FILL, square, null, "[{\"n\":\"x\",\"v\":\"abc\",\"t\":3}]", 0));
    equal(k + "nothing added by the failures", 1, () -> layer.nativeGetNumberOfGraphics(h));

    layer.nativeUpdateGraphicInfoTemplate(h, id, "{\"content\":\"c2\",\"other\":[1],\"title\":\"t2\"}");
    equal(k + "popup replaced", "{\"title\":\"t2\",\"content\":\"c2\"}", () -> layer.nativeGetInfoTemplate(h, id));

    // Composite symbols: written and read back with their nesting.
    String composite = "{\"type\":\"kaldoCS\",\"symbols\":[" + RED_FILL + ",{\"type\":\"kaldoCS\",\"symbols\":[]}]}";
    layer.nativeUpdateGraphicSymbol(h, id, composite);
    equal(k + "composite", composite, () -> layer.nativeGetSymbol(h, id));
    // Only the object's own "type" decides: a nested object before it
    // neither decides nor ends the search.
    layer.nativeUpdateGraphicSymbol(h, id,
        "{\"extra\":{\"a\":{\"type\":\"kaldoCS\"}},\"type\":\"kaldoSFS\",\"style\":\"kaldoSFSSolid\",\"color\":[255,0,0,255]}");
    equal(k + "outer type", RED_FILL, () -> layer.nativeGetSymbol(h, id));
    layer.nativeUpdateGraphicSymbol(h, id, null);
    equal(k + "no symbol", null, () -> layer.nativeGetSymbol(h, id));
    StringBuilder deep = new StringBuilder();
    for (int i = 0; i < 40; ++i) deep.append("{\"type\":\"kaldoCS\",\"symbols\":[");
    for (int i = 0; i < 40; ++i) deep.append("]}");
    raises(k + "composites nested too deep", "Composite symbols nest too deeply.",
           () -> layer.nativeUpdateGraphicSymbol(h, id, deep.toString()));
    layer.nativeUpdateGraphicSymbol(h, id, RED_FILL);

    // The engine moves the graphic's centre to the point.
    layer.nativeMoveGraphic(h, id, 10, -20);
    equal(k + "moved", Engine.wkt(Engine.shape("POLYGON ((-390 -420, 410 -420, 410 380, -390 380, -390 -420))")),
          () -> Engine.wkt(layer.nativeGetGeometry(h, id)));
    layer.nativeUpdateGraphicGeometry(h, id, square);
    equal(k + "geometry replaced", Engine.wkt(square), () -> Engine.wkt(layer.nativeGetGeometry(h, id)));
    layer.nativeUpdateGraphicsDrawOrder(h, new int[] {id}, new int[] {1, 2});
    equal(k + "draw orders of different lengths change nothing", 4, () -> layer.nativeGetDrawOrder(h, id));
    layer.nativeUpdateGraphicsDrawOrder(h, new int[] {id}, new int[] {9});
    equal(k + "draw order set", 9, () -> layer.nativeGetDrawOrder(h, id));
    layer.nativeSetGraphicVisible(h, id, false);

    // Bulk: texts from direct buffers, null draw orders give 0, a null
    // symbol element an empty symbol text.
    byte[] point = Engine.shape("POINT (500 500)");
    ByteBuffer marker = GraphicsLayer.text(MARKER);
    int[] ids = layer.nativeAddGraphics(h, new ByteBuffer[] {marker, null, marker}, new byte[][] {point, point, null},
                                        null, new ByteBuffer[] {null, GraphicsLayer.text("[{\"n\":\"i\",\"v\":\"2\",\"t\":1}]"), null},
                                        null);
    equal(k + "three ids", 3, () -> ids.length);
    equal(k + "consecutive", true, () -> ids[1] == ids[0] + 1 && ids[2] == ids[0] + 2);
    equal(k + "bulk draw order 0", 0, () -> layer.nativeGetDrawOrder(h, ids[0]));
    equal(k + "bulk null symbol", null, () -> layer.nativeGetSymbol(h, ids[1]));
    equal(k + "bulk attributes", "[{\"n\":\"i\",\"v\":\"2\",\"t\":1}]", () -> layer.nativeGetAttributes(h, ids[1]));
    equal(k + "bulk null geometry", null, () -> layer.nativeGetGeometry(h, ids[2]));
    // A text fills its buffer when no NUL ends it, and stops at the first
    // NUL; a shape too long to be copied out is read in place.
    byte[] markerBytes = MARKER.getBytes(java.nio.charset.StandardCharsets.UTF_8);
    ByteBuffer unterminated = ByteBuffer.allocateDirect(markerBytes.length).put(markerBytes);
    ByteBuffer trailing = ByteBuffer.allocateDirect(markerBytes.length + 5).put(markerBytes).put((byte) 0)
        .put("junk".getBytes(java.nio.charset.StandardCharsets.UTF_8));
    StringBuilder ring = new StringBuilder("POLYGON ((");
    for (int i = 0; i < 40; ++i) ring.append(100 + 20 * i).append(i % 2 == 0 ? " 100, " : " 120, ");
    byte[] longShape = Engine.shape(ring.append("880 900, 100 900, 100 100))").toString());
    equal(k + "a shape longer than the copied ones", true, () -> longShape.length > 256);
    int[] more = layer.nativeAddGraphics(h, new ByteBuffer[] {unterminated, trailing}, new byte[][] {longShape, square},
                                         null, null, null);
    equal(k + "text to the capacity", MARKER, () -> layer.nativeGetSymbol(h, more[0]));
    equal(k + "text to the NUL", MARKER, () -> layer.nativeGetSymbol(h, more[1]));
    equal(k + "long shape", Engine.wkt(longShape), () -> Engine.wkt(layer.nativeGetGeometry(h, more[0])));
    equal(k + "short shape after it", Engine.wkt(square), () -> Engine.wkt(layer.nativeGetGeometry(h, more[1])));
    layer.nativeRemoveGraphicsById(h, more);
    // A malformed element fails the whole call: nothing is added.
    raisesStartingWith(k + "bulk malformed element", "The attributes are not valid JSON: ",
        () -> layer.nativeAddGraphics(h, new ByteBuffer[] {marker, marker}, new byte[][] {point, point}, null,
                                      new ByteBuffer[] {null, GraphicsLayer.text("[{")}, null));
    raises(k + "bulk arrays shorter than the geometries", "The graphic arrays are shorter than the geometries.",
           () -> layer.nativeAddGraphics(h, new ByteBuffer[] {marker}, new byte[][] {point, point}, null, null, null));
    raises(k + "bulk text that is no direct buffer", "A graphic text buffer is not a direct buffer.",
           () -> layer.nativeAddGraphics(h, new ByteBuffer[] {ByteBuffer.wrap(new byte[4])}, new byte[][] {point},
                                         null, null, null));
    equal(k + "count after the bulk failures", 4, () -> layer.nativeGetNumberOfGraphics(h));

    // Bulk replace: a repeated id takes its later entry.
    layer.nativeUpdateGraphics(h, new int[] {ids[0], ids[0]}, new ByteBuffer[] {marker, GraphicsLayer.text(RED_FILL)},
                               new byte[][] {point, square}, null, null, new int[] {3, 5});
    equal(k + "later entry wins", RED_FILL, () -> layer.nativeGetSymbol(h, ids[0]));
    equal(k + "its draw order", 5, () -> layer.nativeGetDrawOrder(h, ids[0]));
    layer.nativeUpdateGraphic(h, ids[1], MARKER, point, null, null, 2);
    equal(k + "replaced one", MARKER, () -> layer.nativeGetSymbol(h, ids[1]));

    layer.nativeRemoveGraphicById(h, ids[2]);
    layer.nativeRemoveGraphicsById(h, new int[] {ids[0], ids[1]});
    layer.nativeRemoveGraphicsById(h, null);
    equal(k + "after removals", new int[] {id}, () -> layer.nativeGetGraphics(h));
    layer.nativeRemoveAll(h);
    equal(k + "all removed", 0, () -> layer.nativeGetNumberOfGraphics(h));
    equal(k + "getters of a removed graphic", null, () -> layer.nativeGetGeometry(h, id));

    // Handle 0 and handles of another kind.
    equal(k + "add on 0", 0, () -> layer.nativeAddGraphic(0, RED_FILL, square, null, null, 0));
    equal(k + "count of 0", 0, () -> layer.nativeGetNumberOfGraphics(0));
    equal(k + "bulk on 0", null, () -> layer.nativeAddGraphics(0, null, null, null, null, null));
    TiledServiceLayer tiled = new TiledServiceLayer();
    long t = tiled.nativeCreateLayer();
    raises(k + "a tiled layer's handle", "The layer handle is not a graphics layer.",
           () -> layer.nativeGetNumberOfGraphics(t));
    tiled.nativeRelease(t);
    layer.nativeRelease(h);
    raises(k + "a released handle", "Invalid layer handle.", () -> layer.nativeGetNumberOfGraphics(h));
  }
}
