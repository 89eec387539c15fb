package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.android.map.wqz.TessmarFeatureLayer;
import com.kaldo.android.map.wqz.TessmarLocalTiledLayer;
import com.kaldo.core.geodatabase.FeatureTableAttachmentTest;
import com.kaldo.core.geodatabase.Geodatabase;
import com.kaldo.core.geodatabase.GeodatabaseFeatureServiceTable;
import com.kaldo.core.geodatabase.GeodatabaseFeatureTable;
import com.kaldo.core.geodatabase.GeodatabaseTest;
import com.kaldo.core.internal.symbol.advanced.MessageProcessorInternal;
import com.kaldo.core.internal.util.LocalGDBUtil;
import com.kaldo.core.map.internal.GeodatabaseInternal;
import com.kaldo.core.symbol.advanced.MessageProcessorAbstract;
import com.kaldo.core.symbol.advanced.SymbolDictionaryImpl;
import com.kaldo.test.Engine;
import java.io.File;
import java.lang.reflect.Constructor;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.ByteBuffer;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.Map;
import java.util.function.Consumer;

/**
 * Arguments the natives cannot use, refused with a message that says what
 * was wrong (and for a geodatabase, the engine's own text with its detail
 * and the file), where they used to be taken without a word or raised
 * without a message; and the layer kinds and anchors that the graphics
 * layer takes quietly by design. Every native that hands a caller's text to
 * a parser is given one that does not parse, and every native that takes a
 * path is given one that Java's String.isBlank calls blank.
 */
public final class FailureMessageTest {
  static final String MARKER = "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSCircle\",\"color\":[0,0,255,255],\"size\":8}";
  static final String NO_PATH = "The geodatabase path is null, empty or blank.";
  static final String NOT_JSON = "The attributes are not valid JSON: ";
  static final String NOT_ARRAY = "The attributes must be a JSON array of objects with \"n\", \"v\" and \"t\", not ";
  static final String TAKEN = "[{\"n\":\"a\",\"v\":\"b\",\"t\":0}]";
  static final String POPUP = "{\"title\":\"T\",\"content\":\"C\"}";
  static final String POPUP_NOT_JSON = "The popup is not valid JSON: ";
  static final String POPUP_NOT_OBJECT = "The popup must be a JSON object with \"title\" and \"content\", not ";
  static final String MESSAGE_NOT_JSON = "The message attributes are not valid JSON: ";
  static final String MESSAGE_NOT_ARRAY =
      "The message attributes must be a JSON array of objects with \"n\", \"v\" and \"t\", not ";
  /** Blank to String.isBlank: the ideographic and the em space. */
  static final String[] BLANK = {"\u3000", "\u2003"};

  /** The text row[0] refused by each native with a message holding every one of the rest of the row. */
  static void refusedByEach(String[] row, Map<String, Consumer<String>> natives) {
    String text = row[0];
    String[] message = Arrays.copyOfRange(row, 1, row.length);
    for (Map.Entry<String, Consumer<String>> call : natives.entrySet())
      raisesHolding(call.getKey() + " with " + text, () -> call.getValue().accept(text), message);
  }

  /**
   * A native that is not public, by class and name (the first of that many
   * arguments), on a new instance when it is not static; what it raises is
   * raised as it is.
   */
  static Object call(String type, String name, Object... args) {
    try {
      for (Method m : Class.forName(type).getDeclaredMethods()) {
        if (!m.getName().equals(name) || m.getParameterCount() != args.length) continue;
        m.setAccessible(true);
        Object target = null;
        if (!Modifier.isStatic(m.getModifiers())) {
          Constructor<?> make = m.getDeclaringClass().getDeclaredConstructor();
          make.setAccessible(true);
          target = make.newInstance();
        }
        return m.invoke(target, args);
      }
      throw new IllegalStateException("no native " + type + "." + name);
    } catch (InvocationTargetException e) {
      if (e.getCause() instanceof RuntimeException r) throw r;
      throw new IllegalStateException(e.getCause());
    } catch (ReflectiveOperationException e) {
      throw new IllegalStateException(e);
    }
  }

  /** A call refused with a RuntimeException whose message holds every one of `message`. */
  record Refusal(String what, Runnable call, String... message) {}

  /**
   * A native that reads a caller's text: a text it takes, how its refusal of a text that is no JSON begins, the
   * call; with `cString`, the text crosses in a byte buffer that a NUL ends.
   */
  record Reader(String what, String text, String notJson, Consumer<String> call, boolean cString) {
    Reader(String what, String text, String notJson, Consumer<String> call) {
      this(what, text, notJson, call, false);
    }
  }

  /** What comes after the root of a text that is taken whole: more text, another root, a bracket, a NUL. */
  static final String[] AFTER_THE_ROOT = {" x", " {}", "]", "\u0000"};

  /**
   * The reader's text refused as no JSON when it is cut short, and when anything but white space follows its root,
   * with the position where that begins.
   */
  static void refusedWhole(Reader reader) {
    String text = reader.text();
    raisesHolding(reader.what() + " cut short", () -> reader.call().accept(text.substring(0, text.length() - 1)),
                  reader.notJson(), "reached end of data");
    for (String after : AFTER_THE_ROOT) {
      if (reader.cString() && after.equals("\u0000")) continue;
      int at = text.length() + (after.startsWith(" ") ? 1 : 0);
      raisesHolding(reader.what() + " followed by " + after.replace("\u0000", "NUL"),
                    () -> reader.call().accept(text + after), reader.notJson(), "invalid character : ", " : " + at);
    }
  }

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
        {TAKEN + " {}", NOT_JSON, " : {} : 26"},
        {TAKEN + "]", NOT_JSON, " : ] : 25"},
        {TAKEN + TAKEN, NOT_JSON, " : 25"},
        {"42", NOT_ARRAY + "a number."},
        {"\"s\"", NOT_ARRAY + "a string."},
        {" null ", NOT_ARRAY + "null."},
        {"{\"n\":\"a\",\"v\":\"b\",\"t\":0}", NOT_ARRAY + "an object."},
        {"[1,2]", NOT_ARRAY + "an array holding a number."},
        {"[\"T\"]", NOT_ARRAY + "an array holding a string."},
        {TAKEN.replace("]", ",[]]"), NOT_ARRAY + "an array holding an array."},
        {"[{\"n\":\"a\",\"v\":\"b\",\"t\":\"0\"}]", NOT_ARRAY + "an array holding an object whose \"t\" is a string."},
        {"[{\"n\":\"a\",\"v\":\"\",\"t\":1}]", "The value \"\" of the attribute \"a\" does not read as a number of type 1."},
    };
    Map<String, Consumer<String>> attributeNatives = new LinkedHashMap<>();
    attributeNatives.put("add", text -> graphics.nativeAddGraphic(g, MARKER, point, null, text, 0));
    attributeNatives.put("update", text -> graphics.nativeUpdateGraphic(g, kept, MARKER, point, null, text, 0));
    attributeNatives.put("update attributes", text -> graphics.nativeUpdateGraphicAttributes(g, kept, text));
    attributeNatives.put("bulk add", text -> graphics.nativeAddGraphics(
        g, new ByteBuffer[] {GraphicsLayer.text(MARKER)}, new byte[][] {point}, null,
        new ByteBuffer[] {GraphicsLayer.text(text)}, null));
    for (String[] row : texts) refusedByEach(row, attributeNatives);
    // A NUL after the root, where the text is a Java string (in the bulk
    // call's byte buffers a NUL ends the text).
    Map<String, Consumer<String>> attributeStrings = new LinkedHashMap<>(attributeNatives);
    attributeStrings.remove("bulk add");
    refusedByEach(new String[] {TAKEN + "\u0000", NOT_JSON, " : 25"}, attributeStrings);
    equal("only the graphic of the valid text", new int[] {kept}, () -> graphics.nativeGetGraphics(g));
    equal("its attributes as they were", TAKEN, () -> graphics.nativeGetAttributes(g, kept));
    graphics.nativeUpdateGraphicAttributes(g, kept, " [{\"n\":\"c\",\"v\":\"1\",\"t\":1}] \n");
    equal("white space around the array", "[{\"n\":\"c\",\"v\":\"1\",\"t\":1}]",
          () -> graphics.nativeGetAttributes(g, kept));
    graphics.nativeRemoveAll(g);

    // Popup texts, by every native that reads them: the same two refusals,
    // nothing added and the popup an update would replace kept.
    int popped = graphics.nativeAddGraphic(g, MARKER, point, POPUP, null, 0);
    String[][] popups = {
        {"{\"title\":\"T\",\"content\":", POPUP_NOT_JSON, "reached end of data", " : 23"},
        {"{\"title\":\"T\"", POPUP_NOT_JSON, "reached end of data", " : 12"},
        {"{\"title\":\"T\",}", POPUP_NOT_JSON, " : } : 13"},
        {"{'title':'T'}", POPUP_NOT_JSON, " : ' : 1"},
        {"{\"title\":nan,\"content\":\"C\"}", POPUP_NOT_JSON, " : 9"},
        {"{\"title\":\"T\"} x", POPUP_NOT_JSON, " : x : 14"},
        {POPUP + " {}", POPUP_NOT_JSON, " : {} : 28"},
        {POPUP + "]", POPUP_NOT_JSON, " : ] : 27"},
        {POPUP + POPUP, POPUP_NOT_JSON, " : 27"},
        {"42", POPUP_NOT_OBJECT + "a number."},
        {"[\"T\"]", POPUP_NOT_OBJECT + "an array."},
        {"{\"title\":1}", POPUP_NOT_OBJECT + "an object whose \"title\" is a number."},
    };
    Map<String, Consumer<String>> popupNatives = new LinkedHashMap<>();
    popupNatives.put("add", text -> graphics.nativeAddGraphic(g, MARKER, point, text, null, 0));
    popupNatives.put("update", text -> graphics.nativeUpdateGraphic(g, popped, MARKER, point, text, null, 0));
    popupNatives.put("update the popup", text -> graphics.nativeUpdateGraphicInfoTemplate(g, popped, text));
    popupNatives.put("bulk add", text -> graphics.nativeAddGraphics(
        g, new ByteBuffer[] {GraphicsLayer.text(MARKER)}, new byte[][] {point},
        new ByteBuffer[] {GraphicsLayer.text(text)}, null, null));
    popupNatives.put("bulk update", text -> graphics.nativeUpdateGraphics(
        g, new int[] {popped}, new ByteBuffer[] {GraphicsLayer.text(MARKER)}, new byte[][] {point},
        new ByteBuffer[] {GraphicsLayer.text(text)}, null, null));
    for (String[] row : popups) refusedByEach(row, popupNatives);
    Map<String, Consumer<String>> popupStrings = new LinkedHashMap<>(popupNatives);
    popupStrings.remove("bulk add");
    popupStrings.remove("bulk update");
    refusedByEach(new String[] {POPUP + "\u0000", POPUP_NOT_JSON, " : 27"}, popupStrings);
    equal("only the graphic of the valid popup", new int[] {popped}, () -> graphics.nativeGetGraphics(g));
    equal("its popup as it was", POPUP, () -> graphics.nativeGetInfoTemplate(g, popped));
    graphics.nativeUpdateGraphicInfoTemplate(g, popped, " {\"title\":\"t\"} \n");
    equal("white space around the object", "{\"title\":\"t\",\"content\":\"\"}",
          () -> graphics.nativeGetInfoTemplate(g, popped));
    graphics.nativeRemoveAll(g);

    // Message attributes, by both processors: refused before the processor
    // sees the message.
    GroupLayer group = new GroupLayer();
    long messages = group.nativeCreateLayer();
    long callback = group.nativeCreateAddGraphicLayerRequestCallback();
    String symbolSet = Engine.writeSymbolSet();
    long internal = MessageProcessorInternal.nativeCreateMessageProcessor("Mil2525C", messages, callback, symbolSet, 1);
    long open = MessageProcessorAbstract.nativeCreateMessageProcessor("Mil2525C", messages, callback, symbolSet);
    String spot = "[{\"n\":\"_Type\",\"v\":\"spotrep\",\"t\":0}]";
    String[][] attributeTexts = {
        {spot.substring(0, spot.length() - 1), MESSAGE_NOT_JSON, "reached end of data", " : 34"},
        {spot.substring(0, 20), MESSAGE_NOT_JSON},
        {"[{\"n\":'Note',\"v\":\"x\",\"t\":0}]", MESSAGE_NOT_JSON, " : ' : 6"},
        {"[{\"n\":\"a\",\"v\":\"b\",\"t\":0},]", MESSAGE_NOT_JSON, " : ] : 25"},
        {spot + " x", MESSAGE_NOT_JSON, " : x : 36"},
        {spot + " {}", MESSAGE_NOT_JSON, " : {} : 36"},
        {spot + "]", MESSAGE_NOT_JSON, " : ] : 35"},
        {spot + "\u0000", MESSAGE_NOT_JSON, " : 35"},
        {"{\"_Action\":\"update\"", MESSAGE_NOT_JSON, "reached end of data", " : 19"},
        {"{\"a\":", MESSAGE_NOT_JSON, "reached end of data", " : 5"},
        {"42", MESSAGE_NOT_ARRAY + "a number."},
        {"{\"_Action\":\"update\"}", MESSAGE_NOT_ARRAY + "an object."},
        {"[1,2]", MESSAGE_NOT_ARRAY + "an array holding a number."},
    };
    Map<String, Consumer<String>> messageNatives = new LinkedHashMap<>();
    messageNatives.put("a message", text -> MessageProcessorInternal.nativeProcessMessage(internal, "m", text));
    messageNatives.put("a message to the public class",
                       text -> MessageProcessorAbstract.nativeProcessMessage(open, "m", text));
    for (String[] row : attributeTexts) refusedByEach(row, messageNatives);
    equal("no graphic of a refused message", 0, () -> MessageProcessorInternal.nativeGetGraphicID(internal, "m"));

    // Every other native that hands a caller's text to a parser: a text that
    // does not parse is refused with the parser's account of it.
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    LocationDisplayManager location = new LocationDisplayManager();
    FeatureLayer features = new FeatureLayer();
    long f = features.nativeCreateLayer();
    TessmarFeatureLayer selection = new TessmarFeatureLayer();
    Bitmap bitmap = new Bitmap(16, 16, Bitmap.RGBA_8888);
    long dictionary = SymbolDictionaryImpl.nativeCreateDictionary("Mil2525C", Engine.writeDictionary("mil2525c.dat", 3));
    long db = Geodatabase.nativeCreate(FeatureTableAttachmentTest.layer("Cities", true), "",
                                       new File(dir, "texts.geodatabase").getPath(), 4326);
    long feature = GeodatabaseFeatureTable.nativeAddFeature(db, 0, "{\"features\":[{\"attributes\":[]}]}")[0];
    long parameters = Engine.newRouteParameters();
    String marker = MARKER;
    String renderer = "{\"type\":\"simple\",\"symbol\":" + MARKER + "}";
    String transformation = "[{\"wkid\":108190,\"transformForward\":true}]";
    String query = "{\"where\":\"1=1\"}";
    String engine = "com.kaldo.core.geometry.GeometryEngineCore";
    String symbolNotJson = "The symbol is not valid JSON: ";
    String rendererNotJson = "The renderer is not valid JSON: ";
    String transformationNotJson = "The transformation is not valid JSON: ";
    String syncNotJson = "The sync parameters are not valid JSON: ";
    String queryNotJson = "Failed to execute query. Check whether query is valid. The query is not valid JSON: ";
    File refusedFile = new File(dir, "refused.geodatabase");
    Reader[] readers = {
        new Reader("the symbol of an added graphic", marker, symbolNotJson,
                   t -> graphics.nativeAddGraphic(g, t, point, null, null, 0)),
        new Reader("the symbol of a replacing graphic", marker, symbolNotJson,
                   t -> graphics.nativeUpdateGraphic(g, 0, t, point, null, null, 0)),
        new Reader("a graphic's new symbol", marker, symbolNotJson, t -> graphics.nativeUpdateGraphicSymbol(g, 0, t)),
        new Reader("the symbol of a bulk add", marker, symbolNotJson,
                   t -> graphics.nativeAddGraphics(g, new ByteBuffer[] {GraphicsLayer.text(t)}, new byte[][] {point},
                                                   null, null, null),
                   true),
        new Reader("the symbol of a bulk update", marker, symbolNotJson,
                   t -> graphics.nativeUpdateGraphics(g, new int[] {0}, new ByteBuffer[] {GraphicsLayer.text(t)},
                                                      new byte[][] {point}, null, null, null),
                   true),
        new Reader("a selection symbol", marker, symbolNotJson, t -> selection.nativeSetSelectionSymbol(g, t)),
        new Reader("the symbol of a selected graphic", marker, symbolNotJson,
                   t -> selection.nativeAddSelectedGraphic(g, t, point)),
        new Reader("the symbol of a graphic image", marker, symbolNotJson,
                   t -> surface.nativeCreateGraphicImage(0, 0, t, 0, bitmap, point)),
        new Reader("the symbol of graphic images", marker, symbolNotJson,
                   t -> surface.nativeCreateGraphicImages(0, 1, new String[] {t}, new byte[][] {point}, 0, 0, 0,
                                                          new Bitmap[] {bitmap})),
        new Reader("the location display's symbols", marker, symbolNotJson,
                   t -> location.nativeLocationDisplayManagerInitialize(map, t, null, null, 0, 1f, 1f, 255, false, false,
                                                                        true)),
        new Reader("the location symbol", marker, symbolNotJson, t -> location.nativeSetDefaultSymbol(map, t)),
        new Reader("the course symbol", marker, symbolNotJson, t -> location.nativeSetCourseSymbol(map, t)),
        new Reader("the heading symbol", marker, symbolNotJson, t -> location.nativeSetHeadingSymbol(map, t)),
        new Reader("the ping symbol", marker, symbolNotJson, t -> location.nativeSetPingSymbol(map, t)),
        new Reader("the accuracy symbol", marker, symbolNotJson, t -> location.nativeSetAccuracySymbol(map, t)),
        new Reader("a graphics layer's renderer", renderer, rendererNotJson, t -> graphics.nativeSetRenderer(g, t)),
        new Reader("a feature layer's renderer", renderer, rendererNotJson, t -> features.nativeSetRenderer(f, t)),
        new Reader("a symbol search's filter", "{\"keywords\":[\"a\"]}", "The symbol filter is not valid JSON: ",
                   t -> SymbolDictionaryImpl.nativeFindSymbols(dictionary, t)),
        new Reader("the transformation of a point", transformation, transformationNotJson,
                   t -> call(engine, "nativeProjectPoint", 1.0, 1.0, 4326, null, 4269, null, t)),
        new Reader("the transformation of an envelope", transformation, transformationNotJson,
                   t -> call(engine, "nativeProjectEnvelope", 0.0, 0.0, 1.0, 1.0, 4326, null, 4269, null, t)),
        new Reader("the transformation of a geometry", transformation, transformationNotJson,
                   t -> call(engine, "nativeProject", point, 4326, null, 4269, null, t)),
        new Reader("a layer description", GeodatabaseTest.citiesJson("Cities"), "The layer description is not valid JSON: ",
                   t -> Geodatabase.nativeCreate(t, "", refusedFile.getPath(), 0)),
        new Reader("sync parameters", "{}", syncNotJson, t -> Geodatabase.nativeSetSyncParameters(db, t)),
        new Reader("sync parameters, internal", "{}", syncNotJson,
                   t -> GeodatabaseInternal.nativeSetSyncParameters(db, t)),
        new Reader("features added", "{\"features\":[]}", "The features are not valid JSON: ",
                   t -> GeodatabaseFeatureTable.nativeAddFeature(db, 0, t)),
        new Reader("features updated", "{\"features\":[]}", "The features are not valid JSON: ",
                   t -> GeodatabaseFeatureTable.nativeUpdateAttributes(db, 0, feature, t)),
        new Reader("a feature imported", "{\"attributes\":{}}", "The feature is not valid JSON: ",
                   t -> GeodatabaseFeatureTable.nativeImportFeatureFromJSON(db, 0, t, false)),
        new Reader("a query", query, queryNotJson, t -> LocalGDBUtil.nativeQueryIds(db, 0, t)),
        new Reader("an aggregate query", query, queryNotJson, t -> LocalGDBUtil.nativeQueryAggregate(db, 0, t)),
        new Reader("a related query", query, queryNotJson, t -> LocalGDBUtil.nativeRelatedQueryIds(db, 0, t)),
    };
    for (Reader reader : readers) refusedWhole(reader);
    equal("no file made for a refused layer description", false, () -> refusedFile.exists());
    Refusal[] parsers = {
        new Refusal("a symbol of one value", () -> graphics.nativeAddGraphic(g, "42", point, null, null, 0),
                    "The symbol must be a JSON object with \"type\", not a number."),
        new Refusal("a geometry's spatial reference text", () -> call(engine, "nativeBuffer", point, 0, "PROJCS[", 1.0),
                    "unknown wkt"),
        new Refusal("a spatial reference text read alone",
                    () -> call("com.kaldo.core.geometry.SpatialReference", "nativeGetWKID", "PROJCS["),
                    "Invalid Spatial Reference."),
        new Refusal("a layer's spatial reference text",
                    () -> graphics.nativeInitialize(g, "PROJCS[", 0, 0, 0, 1, 1), "unknown wkt"),
        new Refusal("a route's spatial reference text",
                    () -> call("com.kaldo.core.tasks.rv.LocalRouteParameters", "setInSpatialReference", parameters,
                               "PROJCS["),
                    "unknown wkt"),
        new Refusal("a query's geometry", () -> LocalGDBUtil.nativeQueryIds(db, 0, "{\"geometry\":{\"rings\":5}}"),
                    "Failed to execute query", "failed to parse multipath"),
        new Refusal("a feature's geometry",
                    () -> GeodatabaseFeatureTable.nativeAddFeature(db, 0, "{\"features\":[{\"geometry\":[1]}]}"),
                    "expecting value type to be value_object"),
        new Refusal("coordinates in a notation",
                    () -> call("com.kaldo.core.geometry.SpatialReference", "nativeToPoints", new String[] {"no place"},
                               4326, null, 1, 0),
                    "Conversion of one or more coordinates failed"),
        new Refusal("military grid references",
                    () -> call("com.kaldo.core.geometry.SpatialReference", "nativeFromMilitaryGrid", new String[] {"zz"},
                               0, 4326),
                    "Conversion of one or more geometries failed"),
    };
    for (Refusal refusal : parsers) raisesHolding(refusal.what(), refusal.call(), refusal.message());
    // A failure that gives no reason of its own names the native that failed
    // and the kind of failure: the geometry engine's measures in no
    // geographic reference, and each kind the guard tells apart.
    byte[] line = Engine.shape("LINESTRING (0 0, 10 10)");
    byte[] triangle = Engine.shape("POLYGON ((0 0, 1 0, 1 1, 0 0))");
    Refusal[] unexplained = {
        new Refusal("a geodetic length", () -> call(engine, "nativeGeodeticLength", line, 0, null, 0),
                    "GeometryEngineCore.nativeGeodeticLength: an invalid argument"),
        new Refusal("a geodesic area", () -> call(engine, "nativeGeodesicArea", triangle, 0, null, 0),
                    "GeometryEngineCore.nativeGeodesicArea: an invalid argument"),
        new Refusal("a geodesic distance", () -> call(engine, "nativeGeodesicDistance", 0.0, 0.0, 1.0, 1.0, 0, null, 0),
                    "GeometryEngineCore.nativeGeodesicDistance: an invalid argument"),
    };
    for (Refusal row : unexplained) raises(row.what(), row.message()[0], row.call());
    String[] failures = {"an invalid argument", "an argument out of range", "a runtime error", "an engine exception",
                         "an exception of a type the bridge does not know", "a failure that gave no reason"};
    for (int k = 0; k < failures.length; ++k) {
      int kind = k;
      raises("a failure of kind " + k, "Engine.failWithoutReason: " + failures[k], () -> Engine.failWithoutReason(kind));
    }

    // Directions resources are read by the solve that asks for directions,
    // which raises the task's own exception class.
    String rv = "com.kaldo.core.tasks.rv.";
    long task = (Long) call(rv + "LocalRouteTask", "createNativeRouteTask", Engine.routeNetworkPath(), "streets_nd");
    long route = (Long) call(rv + "LocalRouteTaskTest", "threeStops", task);
    call(rv + "LocalRouteParameters", "setReturnDirections", route, true);
    refusedWhole(new Reader("directions resources", "{\"directions\":{}}",
                            "Route solve failed: The directions language document is not valid JSON: ", t -> {
      call(rv + "LocalRouteTask", "setDirectionsResource", task, t);
      try {
        Object parametersObject = Class.forName(rv + "RouteParameters").getConstructor(long.class).newInstance(route);
        call(rv + "LocalRouteTask", "solve", task, route, 0L, parametersObject);
      } catch (RuntimeException e) {
        throw new RuntimeException(e.getMessage());
      } catch (ReflectiveOperationException e) {
        throw new IllegalStateException(e);
      }
    }));
    call(rv + "LocalRouteParameters", "dispose", route);
    call(rv + "LocalRouteTask", "dispose", task);
    equal("no graphic added by the refused texts", null, () -> graphics.nativeGetGraphics(g));

    // Paths blank to String.isBlank, by every native that takes one: refused
    // before any file is made or opened, as a space is.
    TiledServiceLayer service = new TiledServiceLayer();
    long tiles = service.nativeCreateLayer();
    TessmarLocalTiledLayer tilePackage = new TessmarLocalTiledLayer();
    long packaged = tilePackage.nativeCreateLayer();
    String cities = GeodatabaseTest.citiesJson("Cities");
    for (String blank : BLANK) {
      String code = String.format("U+%04X", (int) blank.charAt(0));
      Refusal[] paths = {
          new Refusal("open", () -> Geodatabase.nativeOpen(blank), NO_PATH),
          new Refusal("internal open", () -> GeodatabaseInternal.nativeOpen(blank), NO_PATH),
          new Refusal("create", () -> Geodatabase.nativeCreate(cities, "", blank, 0), NO_PATH),
          new Refusal("a feature layer's geodatabase", () -> features.nativeInitialize(f, blank, 0), NO_PATH),
          new Refusal("a route task's geodatabase",
                      () -> call("com.kaldo.core.tasks.rv.LocalRouteTask", "createNativeRouteTask", blank, "streets_nd"),
                      NO_PATH),
          new Refusal("a delta database made", () -> Geodatabase.nativeCreateDeltaDatabase(db, blank),
                      "The delta database path is null, empty or blank."),
          new Refusal("a delta database made, internal", () -> GeodatabaseInternal.nativeCreateDeltaDatabase(db, blank),
                      "The delta database path is null, empty or blank."),
          new Refusal("a delta database applied", () -> Geodatabase.nativeSyncServerDeltaDatabase(db, blank),
                      "The delta database path is null, empty or blank."),
          new Refusal("a delta database applied, internal",
                      () -> GeodatabaseInternal.nativeSyncServerDeltaDatabase(db, blank),
                      "The delta database path is null, empty or blank."),
          new Refusal("the temporary folder", () -> Geodatabase.nativeSetTempDir(blank),
                      "The temporary folder path is null, empty or blank."),
          new Refusal("the temporary folder, internal", () -> GeodatabaseInternal.nativeSetTempDir(blank),
                      "The temporary folder path is null, empty or blank."),
          new Refusal("an attachment added",
                      () -> GeodatabaseFeatureTable.nativeAddAttachment(db, 0, feature, blank, "text/plain", "a"),
                      "The attachment file path is null, empty or blank."),
          new Refusal("an attachment replaced",
                      () -> GeodatabaseFeatureTable.nativeUpdateAttachment(db, 0, feature, 1, blank, null, null),
                      "The attachment file path is null, empty or blank."),
          new Refusal("features imported",
                      () -> GeodatabaseFeatureServiceTable.nativeImportFeaturesByFilePath(db, 0, blank, false),
                      "The features file path is null, empty or blank."),
          new Refusal("attachment infos imported",
                      () -> GeodatabaseFeatureServiceTable.nativeImportAttachmentInfosByFilePath(db, 0, feature, blank),
                      "The attachment infos file path is null, empty or blank."),
          new Refusal("an attachment imported",
                      () -> GeodatabaseFeatureServiceTable.nativeImportAttachmentByFilePath(db, 0, feature, 1, blank),
                      "The attachment file path is null, empty or blank."),
          new Refusal("a tile cache", () -> service.nativeSetCachePath(tiles, blank),
                      "The tile cache path is null, empty or blank."),
          new Refusal("a tile package", () -> tilePackage.nativeInitialize(packaged, blank),
                      "The tile package path is null, empty or blank."),
          new Refusal("a symbol dictionary", () -> SymbolDictionaryImpl.nativeCreateDictionary("Mil2525C", blank),
                      "The symbol dictionary path is null, empty or blank."),
          new Refusal("a message processor's dictionary",
                      () -> MessageProcessorInternal.nativeCreateMessageProcessor("Mil2525C", messages, callback, blank, 1),
                      "The symbol dictionary path is null, empty or blank."),
          new Refusal("a public message processor's dictionary",
                      () -> MessageProcessorAbstract.nativeCreateMessageProcessor("Mil2525C", messages, callback, blank),
                      "The symbol dictionary path is null, empty or blank."),
          new Refusal("a locator",
                      () -> call("com.kaldo.core.tasks.geocode.LocalLocator", "createNativeLocator", blank, false, false,
                                 false, false, 0),
                      "The locator path is null, empty or blank."),
      };
      for (Refusal refusal : paths) raisesHolding(refusal.what() + " at " + code, refusal.call(), refusal.message());
      equal("no file named " + code, false, () -> new File(blank).exists());
    }
    // The no-break spaces are no white space to Java: such a name is a path.
    raisesHolding("open at U+00A0", () -> Geodatabase.nativeOpen("\u00A0"), "The database file can't be opened.");
    equal("the attachment of a path refused left alone", null, () -> GeodatabaseFeatureTable.nativeQueryAttachmentInfos(db, 0, feature));
    Geodatabase.nativeRelease(db);
    SymbolDictionaryImpl.nativeReleaseDictionary(dictionary);
    surface.nativeMapRelease(map);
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
    features.nativeRelease(f);
    service.nativeRelease(tiles);
    ((Layer) tilePackage).nativeRelease(packaged);
    group.nativeRelease(messages);
    finish();
  }
}
