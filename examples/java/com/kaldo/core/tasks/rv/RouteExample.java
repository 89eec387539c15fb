package com.kaldo.core.tasks.rv;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * A route with directions from Java: the sample network dataset opened as a
 * route task, the English directions language handed to it, a route solved
 * through three stops and each maneuver's text, length and time printed;
 * then a stop off the network refused with a RuvaloException.
 *
 * The natives are those of the route task's package (LocalRouteTask,
 * LocalRouteParameters, RouteResult): each object lives behind a long
 * handle, released once with dispose. The samples' folder is the system
 * property "pelltide.samples" (the engine's share/pelltide/samples).
 *
 * Checks its own answers: prints "ok" or "FAIL" per check and exits 1 on
 * any failure.
 */
public final class RouteExample {
  private RouteExample() {}

  static int failures = 0;

  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok   " : "FAIL ") + what);
    if (!ok) ++failures;
  }

  public static void main(String[] args) throws Exception {
    System.loadLibrary("pelltide_java");
    Path samples = Path.of(System.getProperty("pelltide.samples"));
    LocalRouteTask tasks = new LocalRouteTask();
    LocalRouteParameters parameters = new LocalRouteParameters();
    RouteResult results = new RouteResult();

    // The network "Streets_ND" of the geodatabase; its directions texts.
    long task = tasks.createNativeRouteTask(samples.resolve("network/city.geodatabase").toString(), "Streets_ND");
    tasks.setDirectionsResource(task, Files.readString(samples.resolve("network/directions_language_en.json")));

    // The task's defaults, then the fastest route by "Minutes" with directions,
    // stops in the network's Web Mercator metres.
    long route = tasks.getDefaultParameters(task);
    parameters.setImpedanceAttributeName(route, "Minutes");
    parameters.setAccumulateAttributeNames(route, new String[] {"Meters"});
    parameters.setUseHierarchy(route, false);
    parameters.setReturnDirections(route, true);
    parameters.setDirectionsTimeAttributeName(route, "Minutes");
    parameters.setDirectionsLanguage(route, "en");
    parameters.setStop(route, 150, 3, "Home", null, null, 0, 0, 0);
    parameters.setStop(route, 497, 240, "Shop", null, null, 0, 0, 0);
    parameters.setStop(route, 220, 403, "Work", null, null, 0, 0, 0);

    long solved = tasks.solve(task, route, 0, new RouteParameters(route));
    RouteDirection[] directions = results.getDirections(solved);
    double kilometers = 0, minutes = 0;
    List<String> texts = new ArrayList<>();
    for (RouteDirection d : directions) {
      System.out.printf("  %-45s %6.3f km %5.2f min%n", d.text, d.length, d.time);
      texts.add(d.text);
      kilometers += d.length;
      minutes += d.time;
    }
    double[] totals = results.getTotalCosts(solved, new String[] {"Minutes", "Meters"});
    System.out.printf("route: %.0f m, %.2f min, %d maneuvers%n", totals[1], totals[0], directions.length);
    check(directions.length >= 6, "a departure, drives, the stop in between and the finish");
    check(!texts.isEmpty() && "Start at Home".equals(texts.get(0)), "the first maneuver starts at Home");
    check(!texts.isEmpty() && "Finish at Work".equals(texts.get(texts.size() - 1)), "the last finishes at Work");
    check(Math.abs(kilometers * 1000 - totals[1]) < 1e-6, "the maneuvers' lengths add up to the route's");
    check(Math.abs(minutes - totals[0]) < 1e-9, "their times add up to the route's");
    results.dispose(solved);

    // A stop far off the network: the solve raises, with its conditions.
    long away = tasks.getDefaultParameters(task);
    parameters.setImpedanceAttributeName(away, "Minutes");
    parameters.setStop(away, 150, 3, "Home", null, null, 0, 0, 0);
    parameters.setStop(away, 1e6, 1e6, "Far", null, null, 0, 0, 0);
    boolean refused = false;
    try {
      results.dispose(tasks.solve(task, away, 0, new RouteParameters(away)));
    } catch (RuvaloException e) {
      refused = true;
      System.out.println("a stop off the network: " + e.getMessage());
    }
    check(refused, "a stop far off the network is refused");

    parameters.dispose(away);
    parameters.dispose(route);
    tasks.dispose(task);
    System.exit(failures == 0 ? 0 : 1);
  }
}
