package com.kaldo.core.tasks.rv;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;

/**
 * A route task opened from Java over the generated grid network: refused
 * paths and network names, default parameters read through the route
 * parameters natives, directions resources, the network description,
 * attribute helpers, routes solved through three stops (totals, shape, stop
 * outputs written back), two threads solving at once over one database, and
 * set-up errors as RuvaloException; handle 0 and disposed handles.
 */
public final class LocalRouteTaskTest {
  static final LocalRouteTask t = new LocalRouteTask();
  static final LocalRouteParameters p = new LocalRouteParameters();

  public static void main(String[] args) throws Exception {
    load("pelltide_java_test");
    String path = Engine.routeNetworkPath();

    equal("handle 0", 0L, () -> t.getDefaultParameters(0));
    t.setDirectionsResource(0, "{}");
    t.dispose(0);

    // The engine's reason is not passed on; the result is 0.
    raises("not a geodatabase", "Unable to open network", () -> t.createNativeRouteTask("/nonexistent/x.geodatabase",
                                                                                         "Streets_ND"));
    raises("unknown network", "Unable to open network", () -> t.createNativeRouteTask(path, "Rivers_ND"));

    long task = t.createNativeRouteTask(path, "streets_nd");  // names compare ignoring case
    equal("task", true, () -> task != 0);
    long parameters = t.getDefaultParameters(task);
    long second = t.getDefaultParameters(task);
    equal("parameters are separate objects", true, () -> parameters != 0 && second != 0 && parameters != second);
    // The definition's last default cost ("Height", in meters) is the impedance, its default restriction is
    // used; lines with measures.
    equal("default settings", Arrays.asList("Height", List.of("Oneway"), "TRUE_SHAPE_WITH_MEASURE", false),
          () -> Arrays.asList(p.getImpedanceAttributeName(parameters),
                              Arrays.asList(p.getRestrictionAttributeNames(parameters)), p.getOutputLines(parameters),
                              p.getFindBestSequence(parameters)));
    equal("the network's spatial reference", true, () -> p.getInSpatialReference(parameters) != null);
    p.setImpedanceAttributeName(second, "Minutes");
    equal("changing one leaves the other", List.of("Height", "Minutes"),
          () -> List.of(p.getImpedanceAttributeName(parameters), p.getImpedanceAttributeName(second)));

    // Directions resources: the empty text is refused by the directions engine.
    String language = Files.readString(Path.of(System.getProperty("pelltide.directions")));
    t.setDirectionsResource(task, language);
    raises("empty directions text", "JSON-content is empty.", () -> t.setDirectionsResource(task, ""));

    // The description: restrictions with their usage parameter, costs with units; defaults as Strings.
    NetworkDescription description = t.getNetworkDescription(task);
    equal("network description", List.of("Streets_ND",
                                          "[Oneway/Restriction Usage[Restriction Usage=-1], "
                                              + "NoTrucks/Restriction Usage[Restriction Usage=-1]]",
                                          "[Minutes/MINUTES[], Height/METERS[]]", true),
          () -> List.of(description.getNetworkName(), description.getRestrictionAttributes().toString(),
                        description.getCostAttributes().toString(),
                        description.getRestrictionAttributes().get(0).parameters.get(0).value instanceof String));
    equal("description of 0", null, () -> t.getNetworkDescription(0));

    // Attribute helpers: from the task (its arrays ignored), and from the caller's lists.
    long fromTask = t.createAttributeHelper(task, null, null, null, null, null);
    String[] names = new String[3];
    double[] factors = new double[3];
    equal("augmented from the task's defaults", List.of(List.of("Minutes"), List.of("Height", "Minutes", "Height"),
                                                         true),
          () -> List.of(Arrays.asList(t.augmentAttributes(fromTask, "", null, names, factors)), Arrays.asList(names),
                        factors[0] == 1.0 && Math.abs(factors[1] - 0.001 / 1.609344) < 1e-9 && factors[2] == 0.001));
    long fromLists = t.createAttributeHelper(0, new String[] {"Drive", "", "Km"}, new String[] {"HOURS", "KILOMETERS"},
                                             "Drive", new String[0], "");
    equal("augmented from lists, an hour impedance", List.of(List.of("Km"), List.of("Drive", "Drive", "Km"),
                                                              List.of(60.0, 1.0)),
          () -> List.of(Arrays.asList(t.augmentAttributes(fromLists, "Drive", new String[0], names, factors)),
                        Arrays.asList(names), List.of(factors[0], factors[2])));
    double[] untouched = {9, 9};
    equal("out arrays of length 2", List.of(true, 9.0), () -> {
      String[] two = new String[2];
      return List.of(t.augmentAttributes(fromLists, "Drive", null, two, untouched) == null && two[0] == null,
                     untouched[0]);
    });
    // Fewer units than names (an empty name dropped shifts them): a name without units fills no slot.
    long short_units = t.createAttributeHelper(0, new String[] {"Drive", "Walk"}, new String[] {"MINUTES"}, "Walk",
                                               new String[0], "");
    equal("names without units", List.of("Walk", "Drive", ""), () -> {
      t.augmentAttributes(short_units, "Walk", null, names, factors);
      return Arrays.asList(names);
    });
    t.releaseAttributeHelper(short_units);
    equal("helper without units", 0L, () -> t.createAttributeHelper(0, new String[] {"A"}, null, "A", new String[0], ""));
    equal("augment with 0", null, () -> t.augmentAttributes(0, "", null, names, factors));
    t.releaseAttributeHelper(fromTask);
    t.releaseAttributeHelper(fromLists);
    t.releaseAttributeHelper(0);
    raises("released helper", "Invalid attribute helper handle.",
           () -> t.augmentAttributes(fromTask, "", null, names, factors));

    // A route through three stops beside the streets, minutes as impedance, meters accumulated.
    RouteResult results = new RouteResult();
    long route = threeStops(task);
    RouteParameters javaParameters = new RouteParameters(route);
    long solved = t.solve(task, route, 0, javaParameters);
    equal("solved", true, () -> solved != 0);
    // The totals are the last stop's cumulative costs (the generator's attribute values, not lengths).
    equal("totals", true, () -> {
      double[] totals = results.getTotalCosts(solved, new String[] {"Minutes", "Height", "Nothing"});
      java.util.Map<String, Object> last = p.getStops(route)[2].getAttributes();
      return totals[0] > 0 && totals[0] == (Double) last.get("Cumul_Minutes")
          && totals[1] == (Double) last.get("Cumul_Height") && totals[2] == 0.0;
    });
    equal("stop sequence written back", List.of(1, 2, 3),
          () -> Arrays.stream(p.getStops(route)).map(g -> g.getAttributes().get("Sequence")).toList());
    equal("route shape", true, () -> Engine.wkt(results.getRoute(solved)).startsWith("MULTILINESTRING"));
    // The same parameters solve again to the same totals: solving does not consume them.
    long again = t.solve(task, route, 0, javaParameters);
    equal("solved twice", true, () -> Arrays.equals(results.getTotalCosts(solved, new String[] {"Minutes"}),
                                                    results.getTotalCosts(again, new String[] {"Minutes"})));
    results.dispose(again);
    results.dispose(solved);

    // With directions: every leg's maneuvers, each drive with its texts, length and geometry.
    p.setReturnDirections(route, true);
    p.setDirectionsTimeAttributeName(route, "Minutes");
    // The drives' texts, and a text for each instruction the routes' maneuvers are recognized by, which a
    // language may not lack.
    StringBuilder strings = new StringBuilder("{\"id\":\"DirectionDrive\",\"rule\":\"{Drive}\"},"
        + "{\"id\":\"DirectionLength\",\"rule\":\"{Length}\"}");
    for (String id : List.of("ManeuverHeader", "ManeuverDepart", "ManeuverAnyRoad", "ManeuverPathCurves", "ManeuverUTurn",
                             "ManeuverArrive", "ManeuverStopArrive", "ManeuverFooter"))
      strings.append(",{\"id\":\"").append(id).append("\",\"rule\":\"{").append(id).append("}\"}");
    String directionsText = "{\"directions\":{\"settings\":{\"style\":[{\"id\":\"ZA Duruzed\","
        + "\"language\":{\"id\":\"en-drive\",\"strings\":[" + strings + "]}}]}}}";
    t.setDirectionsResource(task, directionsText);
    long directed = t.solve(task, route, 0, javaParameters);
    RouteDirection[] directions = results.getDirections(directed);
    equal("maneuvers of both legs", true, () -> directions.length >= 4);
    equal("drives", true, () -> Arrays.stream(directions).filter(d -> d.length > 0).allMatch(
        d -> d.strings.containsAll(List.of("SUMMARY=Drive", "LENGTH=Length")) && d.geometry != null && d.time > 0));
    equal("drives of both legs", true, () -> Arrays.stream(directions).filter(d -> d.length > 0).count() >= 2);

    // Two threads at once, each solving as above: one on this task, one on a second task opened from the same
    // file on this thread (so over the same database), while this thread opens and drops a third.
    long other = t.createNativeRouteTask(path, "Streets_ND");
    t.setDirectionsResource(other, directionsText);
    double expectedMinutes = results.getTotalCosts(directed, new String[] {"Minutes"})[0];
    java.util.concurrent.ConcurrentLinkedQueue<String> mismatches = new java.util.concurrent.ConcurrentLinkedQueue<>();
    Thread[] solvers = new Thread[2];
    for (int k = 0; k < 2; ++k) {
      final long on = k == 0 ? task : other;
      solvers[k] = new Thread(() -> {
        long own = threeStops(on);
        p.setReturnDirections(own, true);
        p.setDirectionsTimeAttributeName(own, "Minutes");
        RouteParameters ownParameters = new RouteParameters(own);
        try {
          for (int i = 0; i < 30; ++i) {
            long r = t.solve(on, own, 0, ownParameters);
            double minutes = results.getTotalCosts(r, new String[] {"Minutes"})[0];
            int maneuvers = results.getDirections(r).length;
            if (minutes != expectedMinutes || maneuvers != directions.length) mismatches.add(minutes + "/" + maneuvers);
            results.dispose(r);
          }
        } catch (RuntimeException e) {
          mismatches.add(e.toString());
        }
        p.dispose(own);
      });
    }
    for (Thread solver : solvers) solver.start();
    for (int i = 0; i < 4; ++i) t.dispose(t.createNativeRouteTask(path, "Streets_ND"));
    for (Thread solver : solvers) solver.join();
    equal("two threads as alone", "[]", () -> mismatches.toString());
    t.dispose(other);
    results.dispose(directed);
    p.setReturnDirections(route, false);

    // Failures: handles 0, and set-up errors as RuvaloException with every condition and the caller's object.
    raises("solve without parameters", "Invalid task or settings.", () -> t.solve(task, 0, 0, javaParameters));
    raises("solve without task", "Invalid task or settings.", () -> t.solve(0, route, 0, javaParameters));
    long far = t.getDefaultParameters(task);
    p.setImpedanceAttributeName(far, "Minutes");
    p.setStop(far, 1e6, 1e6, "a", null, null, 0, 0, 0);
    p.setStop(far, -1e6, 1e6, "b", null, null, 0, 0, 0);
    RouteParameters farParameters = new RouteParameters(far);
    equal("stops not located", List.of("[1[0, 1]]", true), () -> {
      try {
        t.solve(task, far, 0, farParameters);
        return List.of("nothing raised", false);
      } catch (RuvaloException e) {
        return List.of(Arrays.toString(e.conditions), e.parameters == farParameters);
      }
    });
    equal("the engine's text says which stops are off the network", "ok", () -> {
      try {
        t.solve(task, far, 0, farParameters);
        return "nothing raised";
      } catch (RuvaloException e) {
        String message = e.getMessage();
        return message.startsWith("Route solve failed: ")
            && message.contains("stops not located on the network (condition 1: 0 \"a\", 1 \"b\")") ? "ok" : message;
      }
    });
    p.dispose(far);
    p.dispose(route);


    // Parameters outlive their task; a disposed task is refused.
    t.dispose(task);
    equal("parameters after the task", "Height", () -> p.getImpedanceAttributeName(parameters));
    raises("disposed task", "Invalid route task handle.", () -> t.getDefaultParameters(task));
    raises("disposed twice", "Invalid route task handle.", () -> t.dispose(task));
    p.dispose(parameters);
    p.dispose(second);
    finish();
  }

  /** Route parameters of the task through three stops beside the streets, minutes as impedance, meters accumulated. */
  static long threeStops(long task) {
    long route = t.getDefaultParameters(task);
    p.setImpedanceAttributeName(route, "Minutes");
    p.setAccumulateAttributeNames(route, new String[] {"Height"});
    p.setUseHierarchy(route, false);
    p.setRestrictionAttributeNames(route, null);
    double[][] stops = {{150, 3}, {497, 240}, {620, 403}};
    for (double[] stop : stops) p.setStop(route, stop[0], stop[1], "s", null, null, 0, 0, 0);
    return route;
  }
}
