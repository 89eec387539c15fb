package com.kaldo.core.tasks.rv;

/** What the route solve benchmark calls from C++: a task opened, parameters filled, one solve. */
final class RouteSolveBench {
  static {
    System.loadLibrary("pelltide_java");
  }

  static final LocalRouteTask task = new LocalRouteTask();
  static final LocalRouteParameters parameters = new LocalRouteParameters();
  static final RouteResult results = new RouteResult();
  static final String[] minutes = {"Minutes"};

  private RouteSolveBench() {}

  static long open(String path) {
    return task.createNativeRouteTask(path, "Streets_ND");
  }

  /** The task's default parameters with minutes as impedance, no hierarchy, no restrictions, the stops. */
  static long prepare(long t, double[] xs, double[] ys) {
    long p = task.getDefaultParameters(t);
    parameters.setImpedanceAttributeName(p, "Minutes");
    parameters.setUseHierarchy(p, false);
    parameters.setRestrictionAttributeNames(p, null);
    for (int i = 0; i < xs.length; ++i) parameters.setStop(p, xs[i], ys[i], "stop", null, null, 0, 0, 0);
    return p;
  }

  /** One solve; its total minutes. */
  static double solve(long t, long p) {
    long result = task.solve(t, p, 0, null);
    double total = results.getTotalCosts(result, minutes)[0];
    results.dispose(result);
    return total;
  }
}
