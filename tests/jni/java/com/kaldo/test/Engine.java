package com.kaldo.test;

/**
 * Natives of the test library: the engine called directly from C++, without
 * the bridge, so that the tests compare the bridge's results byte for byte
 * with the same engine calls; WKT in and out to write and read shapes; and
 * a driver of callbacks from engine threads.
 */
public final class Engine {
  private Engine() {}

  /** The shape buffer of a WKT geometry. */
  public static native byte[] shape(String wkt);
  /** The WKT of a shape buffer; null for a null array or a null shape. */
  public static native String wkt(byte[] shape);
  /** A shape buffer of the shape type word alone (a null shape for 0). */
  public static byte[] nullShape() {
    return new byte[4];
  }

  /** Shape import with flags 2, operator 10101 on one geometry, export. */
  public static native byte[] buffer(byte[] shape, int wkid, double distance);
  /** Shape import with flags 2, operator 10108 on one geometry, export. */
  public static native byte[] offset(byte[] shape, int wkid, double distance, int join, double bevelRatio,
                                     double flattenError);
  /** Operator 10001 over the shapes (import flags 2), the first result's shape. */
  public static native byte[] union(byte[][] shapes, int wkid);
  /** Import flags 0, the projection transformation the engine chooses, operator 10300. */
  public static native byte[] project(byte[] shape, int fromWkid, int toWkid);
  /** The geodesic ellipse of the engine, exported. */
  public static native byte[] geodesicEllipse(double x, double y, double a, double b, double direction, int wkid,
                                              int count, int geometryType);

  /**
   * Binds a callback to target's void method on a new engine thread, calls it
   * with `value` (signature "(I)V") and destroys it there; the thread ends
   * before this returns. Returns what binding returned.
   */
  public static native boolean callFromEngineThread(Object target, String method, String signature, int value);
  /** Binds a callback on the calling Java thread and drops it. */
  public static native boolean bindOnCallerThread(Object target, String method, String signature);
  /** The engine's own view of the layer behind a live layer handle. */
  public static native boolean layerVisible(long layer);
  public static native float layerOpacity(long layer);
  /** Takes and clears the layer's changed flag. */
  public static native boolean layerTakeChanged(long layer);
  public static native String layerName(long layer);
  /** The kind of graphics layer behind the handle: 1 the GPU one, 0 the canvas one, -1 neither. */
  public static native int graphicsLayerKind(long layer);

  /** Whether the engine threads' exit routine is the bridge's detach. */
  public static native boolean exitRoutineDetaches();

  /** A row (NAME, STATE, POP, DAY when not 0) added through the engine; its object id. */
  public static native long addRow(long geodatabase, int layerId, String name, String state, int pop, long day);
  /** Gives a row another object id. */
  public static native void renumberRow(long geodatabase, int layerId, long from, long to);
  /** Deletes a layer's table through the engine, the handle still holding it. */
  public static native void deleteTable(long geodatabase, int layerId);
  /** The pieces' texts one after the other, as the bridge hands a large JSON result to Java. */
  public static native String asciiText(String[] pieces);

  /** Gives a replica dataset of the geodatabase file a service's layer id. */
  public static native void setReplicaLayerId(String path, String table, long layerId);

  /** Runs SQL on a geodatabase file, as the test's service stamps its delta. */
  public static native void sql(String path, String sql);

  /**
   * Fails through the bridge's guard without a reason of its own: 0 a std::invalid_argument, 1 a std::out_of_range,
   * 2 a std::runtime_error, each with an empty message; 3 a shared engine exception of no text; 4 an int; 5 a raiser
   * handed an empty message.
   */
  public static native void failWithoutReason(int kind);

  /** A route parameters handle of default route settings, as a route task gives one (load pelltide_java_test alone). */
  public static native long newRouteParameters();
  /** What Java cannot read of the settings: "changed=<flag> uturns=<policy> values=<attribute/parameter=value,…>". */
  public static native String routeState(long p);

  /**
   * A route result handle as a solve gives one (load pelltide_java_test alone): with lines, a known shape,
   * totals, times, conditions and three maneuvers; without, nothing but the empty shape.
   */
  public static native long newRouteResult(boolean lines);
  /** The geodatabase file of the routing tests' grid network "Streets_ND" (default attributes used), made once per run. */
  public static native String routeNetworkPath();
  /** Throws the RuvaloException of a failed solve (conditions 1 [0, 3] and 10 []) with these parameters. */
  public static native void throwRouteException(com.kaldo.core.tasks.rv.RouteParameters parameters);

  /** A symbol set folder of the test dictionary with the message type "spotrep" (layers "Spot Reports"). */
  public static native String writeSymbolSet();
  /** A folder holding the test dictionary as `fileName`, its first `symbols` symbol rows only (0: all). */
  public static native String writeDictionary(String fileName, int symbols);
}
