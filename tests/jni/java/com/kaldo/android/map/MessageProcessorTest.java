package com.kaldo.android.map;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import com.kaldo.core.internal.symbol.advanced.MessageProcessorInternal;
import com.kaldo.core.symbol.advanced.MessageProcessorAbstract;
import com.kaldo.test.Engine;
import com.kaldo.test.Gl;
import com.kaldo.test.Json;
import java.util.List;
import java.util.Map;

/**
 * Military messages processed from Java into a group layer of a map drawn
 * on GL: the processor asks the Java group for its graphics layer through
 * the add-graphics-layer callback, the symbol appears in the frame, and the
 * graphic and its message read back as texts (the JSON ones with a strict
 * reader). Both classes' natives.
 */
public final class MessageProcessorTest {
  static String attributes(String... pairs) {
    StringBuilder out = new StringBuilder("[");
    for (int i = 0; i < pairs.length; i += 2) {
      if (i > 0) out.append(',');
      out.append("{\"n\":\"").append(pairs[i]).append("\",\"v\":\"").append(pairs[i + 1]).append("\",\"t\":0}");
    }
    return out.append(']').toString();
  }

  static final String SPOT = attributes("_Action", "update", "_Type", "spotrep", "SIC", "SFGPUCI--------",
                                        "_Control_Points", "0,0", "Note", "a \\\"quoted\\\" \\\\ note");

  @SuppressWarnings("unchecked")
  static String property(String messageJson, String name) {
    for (Object entry : Json.array(messageJson)) {
      Map<String, Object> triple = (Map<String, Object>) entry;
      if (name.equals(triple.get("n"))) return (String) triple.get("v");
    }
    return null;
  }

  static boolean background(int[] pixel) {
    return Math.abs(pixel[0] - 229) <= 30 && Math.abs(pixel[1] - 229) <= 30 && Math.abs(pixel[2] - 229) <= 30;
  }

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE));
    equal("handle 0", true, () -> MessageProcessorInternal.nativeGetDefaultSpatialReference(0) == null
        && MessageProcessorInternal.nativeGetGraphicID(0, "m") == 0 && MessageProcessorInternal.nativeGetMessageTypes(0) == null
        && MessageProcessorInternal.nativeGetGraphic(0, "m") == null && !MessageProcessorInternal.nativeProcessMessage(0, "m", SPOT)
        && MessageProcessorInternal.nativeCreateMessageFrom(0, "m") == null
        && MessageProcessorAbstract.nativeGetDefaultSpatialReference(0) == 0
        && !MessageProcessorAbstract.nativeProcessMessage(0, "m", SPOT));

    String folder = Engine.writeSymbolSet();
    GroupLayer group = new GroupLayer();
    long g = group.nativeCreateLayer();
    group.handle = g;
    long callback = group.nativeCreateAddGraphicLayerRequestCallback();

    // The group on a map of Web Mercator, 2000 km across around (0, 0).
    MapSurface surface = new MapSurface();
    long map = surface.nativeMapCreate(0, 0, 0, 96f);
    long device = surface.nativeDeviceCreate();
    surface.nativeMapSetup(map, MapSurfaceTest.SIZE, MapSurfaceTest.SIZE);
    GraphicsLayer base = new GraphicsLayer();
    long b = base.nativeCreateLayer(1, 0);
    base.nativeInitialize(b, null, 3857, -1e6, -1e6, 1e6, 1e6);
    surface.nativeMapAddLayer(map, b, -1);
    surface.nativeMapAddLayer(map, g, -1);
    surface.nativeMapUnPause(map, device);
    Bitmap frame = new Bitmap(MapSurfaceTest.SIZE, MapSurfaceTest.SIZE, Bitmap.RGBA_8888);
    equal("the background in the middle before any message", true, () -> MapSurfaceTest.uncheckedRender(
        surface, map, device, frame, f -> background(f.rgba(32, 32))));

    equal("no group", 0L, () -> MessageProcessorInternal.nativeCreateMessageProcessor("Mil2525C", 0, callback, folder, 1));
    equal("no callback", 0L, () -> MessageProcessorAbstract.nativeCreateMessageProcessor("Mil2525C", g, 0, folder));
    raises("a callback that is not live", "JNI_add_graphics_layer_request_callback does not exist.",
           () -> MessageProcessorAbstract.nativeCreateMessageProcessor("Mil2525C", g, 12345, folder));
    raises("a scale out of range", "Global scale factor value out of range",
           () -> MessageProcessorInternal.nativeCreateMessageProcessor("Mil2525C", g, callback, folder, 0.05));
    long simple = MessageProcessorInternal.nativeCreateMessageProcessor("Simple", g, callback, folder, 1);
    equal("a simple processor: a handle whose natives give their defaults", true,
          () -> simple != 0 && MessageProcessorInternal.nativeGetMessageTypes(simple) == null
              && !MessageProcessorInternal.nativeProcessMessage(simple, "m", SPOT));

    long p = MessageProcessorInternal.nativeCreateMessageProcessor("Mil2525C", g, callback, folder, 1);
    // The processor keeps the callback when the Java side lets its handle go.
    group.nativeReleaseAddGraphicLayerRequestCallback(callback);
    equal("message types", new String[] {"spotrep"}, () -> MessageProcessorInternal.nativeGetMessageTypes(p));
    equal("a message processed", true, () -> MessageProcessorInternal.nativeProcessMessage(p, "m1", SPOT));
    equal("the layer asked of Java", List.of("Spot Reports@0"), () -> List.copyOf(group.requests));
    equal("and added to the group", 1, () -> group.nativeLayerCount(g));
    equal("the symbol drawn in the middle", true, () -> MapSurfaceTest.uncheckedRender(
        surface, map, device, frame, f -> !background(f.rgba(32, 32)) && background(f.rgba(3, 3))));
    long notGroup = group.nativeGetLayerByIndex(g, 0);
    raises("a layer that is no group", "Group_layer does not exist.",
           () -> MessageProcessorInternal.nativeCreateMessageProcessor("Mil2525C", notGroup, callback, folder, 1));
    group.release(notGroup);

    int id = MessageProcessorInternal.nativeGetGraphicID(p, "m1");
    String[] graphic = MessageProcessorInternal.nativeGetGraphic(p, "m1");
    equal("five texts", 5, () -> graphic.length);
    equal("the geometry JSON", true, () -> Json.object(graphic[0]).containsKey("x"));
    equal("the symbol: its JSON, or an empty text when the layer's renderer draws it", true,
          () -> graphic[1] != null && (graphic[1].isEmpty() || Json.object(graphic[1]) != null));
    equal("the attributes", "SFGPUCI--------", () -> property(graphic[2], "SIC"));
    equal("the id", String.valueOf(id), () -> graphic[4]);
    equal("no graphic: no texts", 0, () -> MessageProcessorInternal.nativeGetGraphic(p, "none").length);
    equal("an unknown message has id 0", 0, () -> MessageProcessorInternal.nativeGetGraphicID(p, "none"));

    String message = MessageProcessorInternal.nativeCreateMessageFrom(p, "m1");
    equal("the message read back", List.of("m1", "spotrep", "a \"quoted\" \\ note"),
          () -> List.of(property(message, "_ID"), property(message, "_Type"), property(message, "Note")));
    equal("the same by graphic id", message, () -> MessageProcessorInternal.nativeCreateMessageFromGraphicID(p, id));
    raises("an unknown message", "Failed to create the message.",
           () -> MessageProcessorInternal.nativeCreateMessageFrom(p, "none"));
    raises("an unknown graphic", "Failed to create the message.",
           () -> MessageProcessorAbstract.nativeCreateMessageFromGraphicID(p, 9999));
    raisesStartingWith("a message without action reaches the processor", "",
                       () -> MessageProcessorInternal.nativeProcessMessage(p, "m2", attributes("_Type", "spotrep")));

    equal("the map's reference by default", "3857", () -> MessageProcessorInternal.nativeGetDefaultSpatialReference(p)[0]);
    MessageProcessorInternal.nativeSetDefaultSpatialReference(p, 4326, null);
    equal("the default's id", "4326", () -> MessageProcessorInternal.nativeGetDefaultSpatialReference(p)[0]);
    equal("and its text", true, () -> MessageProcessorInternal.nativeGetDefaultSpatialReference(p)[1].startsWith("GEOGCS["));
    equal("the public class's form", 4326, () -> MessageProcessorAbstract.nativeGetDefaultSpatialReference(p));
    MessageProcessorAbstract.nativeSetDefaultSpatialReference(p, 0, null);
    equal("cleared by a pair that gives none", 0, () -> MessageProcessorAbstract.nativeGetDefaultSpatialReference(p));

    long second = group.nativeCreateAddGraphicLayerRequestCallback();
    long a = MessageProcessorAbstract.nativeCreateMessageProcessor("Mil2525C", g, second, folder);
    equal("without action the public class refuses", false,
          () -> MessageProcessorAbstract.nativeProcessMessage(a, "m3", attributes("_Type", "spotrep")));
    equal("with an empty action too", false,
          () -> MessageProcessorAbstract.nativeProcessMessage(a, "m3", attributes("_action", "", "_Type", "spotrep")));
    equal("a message processed by the public class", true, () -> MessageProcessorAbstract.nativeProcessMessage(a, "m3",
        attributes("_ACTION", "update", "_Type", "spotrep", "SIC", "SFGPUCI--------", "_Control_Points", "30,40")));
    equal("four texts", 4, () -> MessageProcessorAbstract.nativeGetGraphic(a, "m3").length);
    group.nativeReleaseAddGraphicLayerRequestCallback(second);

    surface.nativeMapPause(map, false, device);
    surface.nativeMapRelease(map);
    base.nativeRelease(b);
    group.release(g);
    Gl.release();
    finish();
  }
}
