package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import com.kaldo.core.geodatabase.Geodatabase;
import com.kaldo.core.geodatabase.GeodatabaseTest;
import com.kaldo.core.map.internal.GeodatabaseInternal;
import com.kaldo.test.Engine;
import java.io.File;
import java.nio.ByteBuffer;
import java.util.Arrays;

/**
 * Arguments the natives cannot use, refused with a message that says what
 * was wrong (and for a geodatabase, the engine's own text with its detail
 * and the file), where they used to be taken without a word or raised
 * without a message; and the layer kinds and anchors that the graphics
 * layer takes quietly by design.
 */
public final class FailureMessageTest {
  static final String MARKER = "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSCircle\",\"color\":[0,0,255,255],\"size\":8}";
  static final String NO_PATH = "The geodatabase path is null, empty or blank.";
  static final String NOT_JSON = "The attributes are not valid JSON: ";
  static final String NOT_ARRAY = "The attributes must be a JSON array of objects with \"n\", \"v\" and \"t\", not ";
  static final String TAKEN = "[{\"n\":\"a\",\"v\":\"b\",\"t\":0}]";

  /** A call refused with a RuntimeException whose message holds every one of `message`. */
  record Refusal(String what, Runnable call, String... message) {}

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test");
    File dir = scratchFolder("failures");
    String missing = new File(dir, "no/such.geodatabase").getPath();
    GraphicsLayer graphics = new GraphicsLayer();
    long g = graphics.nativeCreateLayer(1, 0);
    graphics.nativeInitialize(g, null, 3857, 0, 0, 1000, 1000);
    byte[] point = Engine.shape("POINT (5 5)");

    Refusal[] refused = {
        new Refusal("a graphic whose attributes do not parse",
                    () -> graphics.nativeAddGraphic(g, MARKER, point, null, "[{\"n\":", 0),
                    "The attributes are not valid JSON"),
        new Refusal("open of a missing file", () -> Geodatabase.nativeOpen(missing),
                    "The database file can't be opened.", missing),
        new Refusal("open without a path", () -> Geodatabase.nativeOpen(null), NO_PATH),
        new Refusal("open with an empty path", () -> Geodatabase.nativeOpen(""), NO_PATH),
        new Refusal("open with a blank path", () -> Geodatabase.nativeOpen(" \t"), NO_PATH),
        new Refusal("internal open without a path", () -> GeodatabaseInternal.nativeOpen(null), NO_PATH),
        new Refusal("internal open with an empty path", () -> GeodatabaseInternal.nativeOpen(""), NO_PATH),
        new Refusal("internal open with a blank path", () -> GeodatabaseInternal.nativeOpen("\n"), NO_PATH),
        new Refusal("create with a blank path",
                    () -> Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", " ", 0), NO_PATH),
        new Refusal("create with a wkid no spatial reference has",
                    () -> Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "",
                                                   new File(dir, "wkid.geodatabase").getPath(), 123456),
                    "123456"),
        new Refusal("a dictionary renderer reference to nothing",
                    () -> graphics.nativeSetRenderer(g, "{\"type\":\"dictionary\",\"handle\":-1}"), "-1"),
    };
    for (Refusal row : refused) raisesHolding(row.what(), row.call(), row.message());
    equal("no graphic added by the refusal", 0, () -> graphics.nativeGetNumberOfGraphics(g));
    equal("no file named by the blank path", false, () -> new File(" ").exists());

    // Attribute texts: one that does not parse is refused with the parser's
    // account and position, a valid one whose root is no array says what
    // the natives take; by every native that reads them, adding nothing and
    // leaving the graphic they would replace as it was.
    int kept = graphics.nativeAddGraphic(g, MARKER, point, null, TAKEN, 0);
    String[][] texts = {
        {"{\"a\":", NOT_JSON, " : 5"},
        {"{\"a\":1,}", NOT_JSON, " : } : 7"},
        {"{'a':1}", NOT_JSON, " : ' : 1"},
        {"{\"a\":nan}", NOT_JSON, " : 5"},
        {TAKEN + " x", NOT_JSON, " : x : 26"},
        {TAKEN + TAKEN, NOT_JSON, " : 25"},
        {"42", NOT_ARRAY + "a number."},
        {"\"s\"", NOT_ARRAY + "a string."},
        {" null ", NOT_ARRAY + "null."},
        {"{\"n\":\"a\",\"v\":\"b\",\"t\":0}", NOT_ARRAY + "an object."},
    };
    for (String[] row : texts) {
      String text = row[0];
      String[] message = Arrays.copyOfRange(row, 1, row.length);
      raisesHolding("add with " + text, () -> graphics.nativeAddGraphic(g, MARKER, point, null, text, 0), message);
      raisesHolding("update with " + text,
                    () -> graphics.nativeUpdateGraphic(g, kept, MARKER, point, null, text, 0), message);
      raisesHolding("update attributes with " + text,
                    () -> graphics.nativeUpdateGraphicAttributes(g, kept, text), message);
      raisesHolding("bulk add with " + text,
                    () -> graphics.nativeAddGraphics(g, new ByteBuffer[] {GraphicsLayer.text(MARKER)},
                                                     new byte[][] {point}, null,
                                                     new ByteBuffer[] {GraphicsLayer.text(text)}, null),
                    message);
    }
    equal("only the graphic of the valid text", new int[] {kept}, () -> graphics.nativeGetGraphics(g));
    equal("its attributes as they were", TAKEN, () -> graphics.nativeGetAttributes(g, kept));
    graphics.nativeUpdateGraphicAttributes(g, kept, " [{\"n\":\"c\",\"v\":\"1\",\"t\":1}] \n");
    equal("white space around the array", "[{\"n\":\"c\",\"v\":\"1\",\"t\":1}]",
          () -> graphics.nativeGetAttributes(g, kept));
    graphics.nativeRemoveAll(g);
    equal("no renderer set by the refusal", null, () -> graphics.nativeGetRenderer(g));
    equal("nothing left where the create was refused", false, () -> new File(dir, "wkid.geodatabase").exists());

    // Taken without a word by design: a wkid below 1 gives the layer no
    // spatial reference of its own (its description decides); kind 1 is the
    // GPU layer and every other kind the canvas one, and an anchor other than
    // 0 and 1 leaves the default.
    long negative = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "",
                                             new File(dir, "negative.geodatabase").getPath(), -7);
    equal("create with a negative wkid", true, () -> negative != -1 && Geodatabase.nativeRelease(negative));
    int[][] kinds = {{1, 2, 1}, {-1, 2, 0}, {99, -7, 0}};
    for (int[] row : kinds) {
      GraphicsLayer layer = new GraphicsLayer();
      long h = layer.nativeCreateLayer(row[0], row[1]);
      equal("layer kind " + row[0] + ", anchor " + row[1], row[2], () -> Engine.graphicsLayerKind(h));
      layer.nativeRelease(h);
    }
    graphics.nativeRelease(g);
    finish();
  }
}
