package com.kaldo.test;

import static com.kaldo.test.Check.*;

import android.graphics.Bitmap;
import java.io.File;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Parameter;
import java.nio.ByteBuffer;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * Every native of every bridge class called as a careless caller would: with
 * handles of 0, made up or released, with null strings and arrays, a
 * truncated shape buffer (alone or among damaged data), damaged JSON, negative or too large counts,
 * non-direct buffers, bitmaps of the wrong size or format, and live handles
 * of another layer kind. Each call returns or raises a RuntimeException (or
 * one of its subclasses the tasks declare); none may crash the VM or leave a
 * JNI check warning, and every refusal, of a handle that is not live or of
 * anything else, comes with a message.
 */
public final class BoundaryTest {
  private static final String[] CLASSES = {
      "com.kaldo.android.map.DynamicLayer", "com.kaldo.android.map.FeatureLayer", "com.kaldo.android.map.GraphicsLayer",
      "com.kaldo.android.map.Grid", "com.kaldo.android.map.GroupLayer", "com.kaldo.android.map.Layer",
      "com.kaldo.android.map.LocationDisplayManager", "com.kaldo.android.map.MapSurface",
      "com.kaldo.android.map.TiledLayer", "com.kaldo.android.map.TiledServiceLayer",
      "com.kaldo.android.map.wqz.TessmarFeatureLayer", "com.kaldo.android.map.wqz.TessmarLocalTiledLayer",
      "com.kaldo.core.geodatabase.Geodatabase", "com.kaldo.core.geodatabase.GeodatabaseFeatureServiceTable",
      "com.kaldo.core.geodatabase.GeodatabaseFeatureTable", "com.kaldo.core.geometry.AngularUnit",
      "com.kaldo.core.geometry.AreaUnit", "com.kaldo.core.geometry.GeometryEngineCore",
      "com.kaldo.core.geometry.LinearUnit", "com.kaldo.core.geometry.SpatialReference",
      "com.kaldo.core.geometry.Unit", "com.kaldo.core.internal.symbol.advanced.MessageProcessorInternal",
      "com.kaldo.core.internal.util.LocalGDBUtil", "com.kaldo.core.map.internal.GeodatabaseInternal",
      "com.kaldo.core.renderer.DictionaryRenderer", "com.kaldo.core.symbol.SymbolHelper",
      "com.kaldo.core.symbol.advanced.MessageProcessorAbstract", "com.kaldo.core.symbol.advanced.SymbolDictionary",
      "com.kaldo.core.symbol.advanced.SymbolDictionaryImpl", "com.kaldo.core.tasks.geocode.LocalLocator",
      "com.kaldo.core.tasks.rv.LocalRouteParameters", "com.kaldo.core.tasks.rv.LocalRouteTask",
      "com.kaldo.core.tasks.rv.RouteResult",
  };

  /** The names the natives give their handle parameters. */
  private static final Set<String> HANDLES = Set.of("map", "layer", "group", "groupLayer", "geodatabaseHandle",
      "geodatabase", "p", "parameters", "result", "task", "loc", "search", "renderer", "device", "helper", "handle");

  /**
   * Natives that never look their handle up: a dictionary renderer's number
   * names a renderer only while a layer keeps it and otherwise gives the
   * defaults, and the time-window switch does nothing.
   */
  private static final Set<String> HANDLE_UNREAD = Set.of("DictionaryRenderer.nativeGetLabelMaxScale",
      "DictionaryRenderer.nativeSetLabelMaxScale", "DictionaryRenderer.nativeGetLabelMinScale",
      "DictionaryRenderer.nativeSetLabelMinScale", "DictionaryRenderer.nativeGetLabelsVisible",
      "DictionaryRenderer.nativeSetLabelsVisible", "DictionaryRenderer.nativeGetSymbolScaleFactor",
      "LocalRouteParameters.setUseTimeWindows");

  private static final String RED = "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSCircle\",\"color\":[255,0,0,255],\"size\":12}";

  /** What a call is given. */
  private enum Kind {
    ZERO,         // every handle 0, every reference null
    MADE_UP,      // every handle an address no native made
    RELEASED,     // every handle one its class released
    DAMAGED,      // handles 0, damaged data everywhere else
    LIVE_NULLS,   // live handles, every reference null
    LIVE_DAMAGED, // live handles, damaged data
    LIVE_FOREIGN, // a live layer of another kind, damaged data
    LIVE_SHAPES,  // live handles, truncated shapes, the rest well formed
    LIVE_NO_ARRAYS, // live handles, null arrays, the rest well formed
  }

  private static final long MADE_UP_HANDLE = 0x10L;
  private static File folder;
  private static byte[] square;
  private static byte[] truncatedShape;

  public static void main(String[] args) throws Exception {
    load("pelltide_java", "pelltide_java_test", "pelltide_java_gl_test");
    equal("GL context current", true, () -> Gl.makeCurrent(64, 64));
    folder = scratchFolder("boundary");
    square = Engine.shape("POLYGON ((0 0, 10 0, 10 10, 0 10, 0 0))");
    truncatedShape = Arrays.copyOf(square, 9);
    for (String name : CLASSES) {
      Class<?> type = Class.forName(name);
      Object instance = instanceOf(type);
      List<Method> natives = new ArrayList<>();
      for (Method m : type.getDeclaredMethods()) {
        if (Modifier.isNative(m.getModifiers())) natives.add(m);
      }
      natives.sort(Comparator.comparing(Method::toString));
      for (Method m : natives) {
        m.setAccessible(true);
        for (Kind kind : Kind.values()) {
          String what = type.getSimpleName() + "." + m.getName() + " " + kind;
          equal(what, "returned or raised clearly", () -> outcome(m, instance, kind));
        }
      }
    }
    bitmaps();
    deleteTree(folder);
    Gl.release();
    finish();
  }

  private static String outcome(Method m, Object instance, Kind kind) {
    boolean handle = false;
    Parameter[] parameters = m.getParameters();
    Object[] values = new Object[parameters.length];
    for (int i = 0; i < parameters.length; ++i) {
      if (parameters[i].getType() == long.class && HANDLES.contains(parameters[i].getName())) handle = true;
      values[i] = argument(m.getDeclaringClass(), parameters[i], kind);
    }
    try {
      m.invoke(Modifier.isStatic(m.getModifiers()) ? null : instance, values);
      String name = m.getDeclaringClass().getSimpleName() + "." + m.getName();
      if (handle && (kind == Kind.MADE_UP || kind == Kind.RELEASED) && !releases(m) && !HANDLE_UNREAD.contains(name)) {
        return "returned for a handle that is not live";
      }
      return "returned or raised clearly";
    } catch (InvocationTargetException e) {
      Throwable t = e.getCause();
      if (!(t instanceof RuntimeException)) return "raised " + t;
      if (t.getMessage() == null || t.getMessage().isEmpty()) return "raised without a message: " + t;
      return "returned or raised clearly";
    } catch (ReflectiveOperationException | RuntimeException e) {
      return "cannot call: " + e;
    }
  }

  // A release native may accept what it cannot find: it frees nothing.
  private static boolean releases(Method m) {
    String name = m.getName().toLowerCase();
    return name.contains("release") || name.contains("dispose") || name.contains("destroy");
  }

  private static Object argument(Class<?> owner, Parameter parameter, Kind kind) {
    Class<?> type = parameter.getType();
    boolean live = kind.name().startsWith("LIVE_");
    boolean damaged = kind == Kind.DAMAGED || kind == Kind.LIVE_DAMAGED || kind == Kind.LIVE_FOREIGN;
    if (type == long.class) {
      String name = parameter.getName();
      switch (kind) {
        case MADE_UP:
          return MADE_UP_HANDLE;
        case RELEASED:
          return released(name);
        default:
          return live ? liveHandle(owner, name, kind == Kind.LIVE_FOREIGN) : 0L;
      }
    }
    if (type == int.class) return damaged ? (kind == Kind.DAMAGED ? -1 : 3) : 0;
    if (type == short.class) return (short) (damaged ? -1 : 0);
    if (type == byte.class) return (byte) (damaged ? -1 : 0);
    if (type == char.class) return damaged ? '\uffff' : 'a';
    if (type == double.class) return damaged ? Double.NaN : 0.0;
    if (type == float.class) return damaged ? Float.NaN : 0.0f;
    if (type == boolean.class) return damaged;
    if (kind == Kind.MADE_UP || kind == Kind.RELEASED) return benign(type);
    if (kind == Kind.LIVE_SHAPES) {
      if (type == byte[].class) return truncatedShape;
      if (type == byte[][].class) return new byte[][] {truncatedShape};
      return type == String.class ? RED : benign(type);
    }
    if (kind == Kind.LIVE_NO_ARRAYS) {
      if (type.isArray()) return null;
      return type == String.class ? RED : benign(type);
    }
    if (!damaged) return null;
    if (type == String.class) return "{\"x\":[";
    if (type == byte[].class) return truncatedShape;
    if (type == byte[][].class) return new byte[][] {truncatedShape};
    if (type == String[].class) return new String[] {"{"};
    if (type == int[].class) return new int[0];
    if (type == long[].class) return new long[0];
    if (type == float[].class) return new float[0];
    if (type == double[].class) return new double[0];
    if (type == boolean[].class) return new boolean[0];
    if (type == ByteBuffer.class) return ByteBuffer.allocate(3);
    if (type == ByteBuffer[].class) return new ByteBuffer[] {ByteBuffer.allocate(3)};
    if (type == Bitmap.class) return kind == Kind.DAMAGED ? new Bitmap(16, 16, Bitmap.RGBA_8888, 10)
                                                          : new Bitmap(16, 16, Bitmap.RGB_565);
    if (type == Bitmap[].class) return new Bitmap[] {new Bitmap(16, 16, Bitmap.RGBA_8888, 10)};
    return null;
  }

  private interface Drawing {
    Object draw(Bitmap bitmap) throws Exception;
  }

  // The natives that draw into bitmaps, given one of another format, one
  // whose pixels are fewer than its size says, or one whose byte count
  // overflows 32 bits: each leaves it unchanged, with nothing raised (the
  // last may instead be refused with a message).
  private static void bitmaps() throws Exception {
    long map = liveHandle(null, "map", false);
    long device = (Long) call("com.kaldo.android.map.MapSurface", "nativeDeviceCreate");
    call("com.kaldo.android.map.MapSurface", "nativeMapSetup", map, 16, 16);
    long tiles = (Long) call("com.kaldo.android.map.wqz.TessmarLocalTiledLayer", "nativeCreateLayer");
    byte[] point = Engine.shape("POINT (1 2)");
    Map<String, Drawing> drawings = new java.util.LinkedHashMap<>();
    drawings.put("symbol image", b -> call("com.kaldo.core.symbol.SymbolHelper", "nativeCreateSymbolImage", RED, 0, b,
                                           point));
    drawings.put("graphic image", b -> call("com.kaldo.android.map.MapSurface", "nativeCreateGraphicImage", 0, 0, RED,
                                            0, b, point));
    drawings.put("graphic images", b -> call("com.kaldo.android.map.MapSurface", "nativeCreateGraphicImages", 0L, 1,
                                             new String[] {RED}, new byte[][] {point}, 0, 0, 0, new Bitmap[] {b}));
    drawings.put("map image", b -> call("com.kaldo.android.map.MapSurface", "nativeMapRenderToFile", map, 0, 0, b,
                                        device));
    drawings.put("magnifier", b -> call("com.kaldo.android.map.MapSurface", "nativeInitMagnifier", map, b, b));
    drawings.put("thumbnail", b -> call("com.kaldo.android.map.wqz.TessmarLocalTiledLayer", "nativeGetThumbnail",
                                        tiles, b));
    for (Map.Entry<String, Drawing> d : drawings.entrySet()) {
      String[] variants = {" into RGB 565", " into a bitmap short of pixels",
                           " into a bitmap whose size overflows 32 bits"};
      for (int variant = 0; variant < variants.length; ++variant) {
        Bitmap bitmap = variant == 0   ? new Bitmap(16, 16, Bitmap.RGB_565)
                        : variant == 1 ? new Bitmap(16, 16, Bitmap.RGBA_8888, 10)
                                       : new Bitmap(65536, 65536, Bitmap.RGBA_8888, 16);
        bitmap.fill((byte) 0x5A);
        String what = d.getKey() + variants[variant];
        boolean huge = variant == 2;
        equal(what, true, () -> {
          try {
            d.getValue().draw(bitmap);
          } catch (InvocationTargetException e) {
            // Pixels for a drawing of that size cannot be had: said so.
            if (huge && e.getCause() instanceof RuntimeException && e.getCause().getMessage() != null) return true;
            return e.getCause().toString();
          } catch (Exception e) {
            return e.toString();
          }
          return bitmap.all((byte) 0x5A);
        });
      }
    }
    call("com.kaldo.android.map.MapSurface", "nativeMapRelease", map);
  }

  // A well-formed reference argument, so that only the handle is wrong.
  private static Object benign(Class<?> type) {
    // Some natives take their text as a path and make a file there.
    if (type == String.class) return new File(folder, "a").getPath();
    if (type == byte[].class) return square;
    if (type == byte[][].class) return new byte[][] {square};
    if (type == String[].class) return new String[] {"a", "b", "c"};
    if (type == int[].class) return new int[] {1, 2, 3, 4};
    if (type == long[].class) return new long[] {1};
    if (type == float[].class) return new float[] {1};
    if (type == double[].class) return new double[] {1, 2, 3, 4};
    if (type == boolean[].class) return new boolean[] {true};
    if (type == ByteBuffer.class) return ByteBuffer.allocateDirect(4);
    if (type == ByteBuffer[].class) return new ByteBuffer[] {ByteBuffer.allocateDirect(4)};
    if (type == Bitmap.class) return new Bitmap(16, 16, Bitmap.RGBA_8888);
    if (type == Bitmap[].class) return new Bitmap[] {new Bitmap(16, 16, Bitmap.RGBA_8888)};
    return null;
  }

  // A new live handle of the kind the name gives (0 for one this test cannot
  // make): the layer of the declaring class's kind, or of another kind.
  private static long liveHandle(Class<?> owner, String name, boolean foreign) {
    try {
      switch (name) {
        case "map":
          return (Long) call("com.kaldo.android.map.MapSurface", "nativeMapCreate", 0, 0, 0, 96.0f);
        case "layer":
          return layer(owner, foreign);
        case "group":
        case "groupLayer":
          return (Long) call("com.kaldo.android.map.GroupLayer", "nativeCreateLayer");
        case "geodatabaseHandle":
        case "geodatabase":
          return geodatabase();
        case "p":
        case "parameters":
          return Engine.newRouteParameters();
        case "result":
          return Engine.newRouteResult(true);
        case "search":
          return dictionary();
        case "handle":
          return owner != null && owner.getSimpleName().equals("SymbolDictionaryImpl") ? dictionary() : 0L;
        case "loc":
          return (Long) call("com.kaldo.core.tasks.geocode.LocalLocator", "createNativeLocator",
                             new File(System.getProperty("pelltide.locators"), "streets.loc").getPath(), false, false,
                             false, false, 0);
        case "device":
          return (Long) call("com.kaldo.android.map.MapSurface", "nativeDeviceCreate");
        case "task":
          return (Long) call("com.kaldo.core.tasks.rv.LocalRouteTask", "createNativeRouteTask", Engine.routeNetworkPath(),
                             "streets_nd");
        default:
          return 0L;
      }
    } catch (Exception e) {
      throw new IllegalStateException("no live " + name + " handle", e);
    }
  }

  private static long layer(Class<?> owner, boolean foreign) throws Exception {
    String simple = owner.getSimpleName();
    boolean own = !foreign && Arrays.asList("FeatureLayer", "DynamicLayer", "TiledServiceLayer", "GroupLayer",
                                            "TessmarLocalTiledLayer").contains(simple);
    if (own) return (Long) call(owner.getName(), "nativeCreateLayer");
    if (foreign && simple.equals("GraphicsLayer")) return (Long) call("com.kaldo.android.map.FeatureLayer", "nativeCreateLayer");
    long layer = (Long) call("com.kaldo.android.map.GraphicsLayer", "nativeCreateLayer", 1, 0);
    call("com.kaldo.android.map.GraphicsLayer", "nativeInitialize", layer, null, 3857, 0.0, 0.0, 1000.0, 1000.0);
    return layer;
  }

  private static String dictionaryPath;

  private static long dictionary() throws Exception {
    if (dictionaryPath == null) dictionaryPath = Engine.writeDictionary("mil2525c.dat", 3);
    return (Long) call("com.kaldo.core.symbol.advanced.SymbolDictionaryImpl", "nativeCreateDictionary", "Mil2525C",
                       dictionaryPath);
  }

  private static int geodatabases = 0;

  private static long geodatabase() throws Exception {
    String path = new File(folder, "g" + (++geodatabases) + ".geodatabase").getPath();
    return (Long) call("com.kaldo.core.geodatabase.Geodatabase", "nativeCreate",
                       com.kaldo.core.geodatabase.GeodatabaseTest.citiesJson("Cities"), "", path, 4326);
  }

  // A handle of the kind the name gives, made and released just before the
  // call (so that nothing new takes its address meanwhile); a made-up one
  // for a kind this test cannot make.
  private static long released(String name) {
    try {
      switch (name) {
        case "map": {
          long map = liveHandle(null, name, false);
          call("com.kaldo.android.map.MapSurface", "nativeMapRelease", map);
          return map;
        }
        case "layer":
        case "group":
        case "groupLayer": {
          long layer = liveHandle(BoundaryTest.class, name, false);
          call("com.kaldo.android.map.Layer", "nativeRelease", layer);
          return layer;
        }
        case "geodatabaseHandle":
        case "geodatabase": {
          long geodatabase = geodatabase();
          call("com.kaldo.core.geodatabase.Geodatabase", "nativeRelease", geodatabase);
          return geodatabase;
        }
        default:
          return MADE_UP_HANDLE;
      }
    } catch (Exception e) {
      throw new IllegalStateException("no released " + name + " handle", e);
    }
  }

  // A native by class and name (the first of that name), on a new instance
  // when it is not static.
  private static Object call(String type, String name, Object... args) throws Exception {
    Class<?> c = Class.forName(type);
    for (Method m : c.getDeclaredMethods()) {
      if (m.getName().equals(name) && m.getParameterCount() == args.length) {
        m.setAccessible(true);
        return m.invoke(Modifier.isStatic(m.getModifiers()) ? null : instanceOf(c), args);
      }
    }
    throw new NoSuchMethodException(type + "." + name);
  }

  // An object of the class, made without running its constructors (some
  // take arguments the natives do not need).
  private static Object instanceOf(Class<?> type) throws Exception {
    if (Modifier.isAbstract(type.getModifiers())) return null;
    Field field = Class.forName("sun.misc.Unsafe").getDeclaredField("theUnsafe");
    field.setAccessible(true);
    Object unsafe = field.get(null);
    return unsafe.getClass().getMethod("allocateInstance", Class.class).invoke(unsafe, type);
  }

  private static void deleteTree(File file) {
    File[] children = file.listFiles();
    if (children != null) {
      for (File child : children) deleteTree(child);
    }
    file.delete();
  }
}
