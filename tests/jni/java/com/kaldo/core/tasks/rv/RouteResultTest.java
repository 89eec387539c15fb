package com.kaldo.core.tasks.rv;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;
import java.util.Arrays;
import java.util.List;

/**
 * A route result read from Java: the shape and its envelope as shape
 * buffers, totals by name (an unknown name gives 0 and the next is still
 * read), times, wait and violation, conditions with their details, and the
 * directions with the calls each RouteDirection received in order; a result
 * without lines; handle 0 and released handles; the RuvaloException of a
 * failed solve with its conditions and the caller's parameters object.
 */
public final class RouteResultTest {
  static final RouteResult r = new RouteResult();

  public static void main(String[] args) throws Exception {
    load("pelltide_java_test");

    // Handle 0: the defaults.
    equal("defaults of 0", Arrays.asList(null, null, null, 0.0, 0.0, 0L, 0L, null, null),
          () -> Arrays.asList(r.getRoute(0), r.getEnvelope(0), r.getTotalCosts(0, new String[] {"Minutes"}),
                              r.getTotalViolation(0), r.getTotalWait(0), r.getLocalStartTime(0),
                              r.getLocalEndTime(0), r.getConditions(0), r.getDirections(0)));
    r.dispose(0);

    long full = Engine.newRouteResult(true);
    equal("route", "MULTILINESTRING ((0 0, 3 4, 3 10))", () -> Engine.wkt(r.getRoute(full)));
    equal("envelope", "MULTIPOLYGON (((0 0, 3 0, 3 10, 0 10, 0 0)))", () -> Engine.wkt(r.getEnvelope(full)));
    equal("totals, unknown name in the middle", List.of(1200.0, 0.0, 7.5),
          () -> Arrays.stream(r.getTotalCosts(full, new String[] {"Meters", "Miles", "Minutes"})).boxed().toList());
    equal("totals of no names", 0, () -> r.getTotalCosts(full, null).length);
    equal("times, wait, violation", List.of(1700000000000L, 1700000450000L, 2.5, 1.25),
          () -> List.of(r.getLocalStartTime(full), r.getLocalEndTime(full), r.getTotalWait(full),
                        r.getTotalViolation(full)));
    equal("conditions", "[3[1, 2], 0[]]", () -> Arrays.toString(r.getConditions(full)));

    RouteDirection[] d = r.getDirections(full);
    equal("directions", 3, () -> d.length);
    // Events first, then strings (type name first), maneuver, time, eta, length, text, geometry when any.
    equal("depart calls", List.of("event", "event", "string", "string", "maneuver", "time", "eta", "length", "text",
                                  "geometry"),
          () -> d[0].calls);
    equal("depart values", List.of("DEPART", 1.5, 0.25, 1700000000000L, "Start at Stop 1",
                                   List.of("DEPART=Start at Stop 1", "TIME=1.5 min"), "POINT (0 0)"),
          () -> List.of(d[0].maneuver, d[0].time, d[0].length, d[0].eta, d[0].text, d[0].strings,
                        Engine.wkt(d[0].geometry)));
    equal("event without geometry", Arrays.asList(true, null, 1700000060000L, List.of("GENERAL=Pass the gate")),
          () -> Arrays.asList(d[0].events.get(0).geometrySet, d[0].events.get(0).geometry, d[0].events.get(0).eta,
                              d[0].events.get(0).strings));
    equal("event with geometry", List.of("POINT (3 4)", 1700000090000L, List.of()),
          () -> List.of(Engine.wkt(d[0].events.get(1).geometry), d[0].events.get(1).eta, d[0].events.get(1).strings));
    // Type 40 has no name; no strings give the empty text; no geometry, no call.
    equal("bare maneuver", List.of(List.of("maneuver", "time", "eta", "length", "text"), "", ""),
          () -> List.of(d[1].calls, d[1].maneuver, d[1].text));
    equal("arrive", List.of("STOP", "Finish at Stop 2", List.of("ARRIVE=Finish at Stop 2")),
          () -> List.of(d[2].maneuver, d[2].text, d[2].strings));

    // No lines: no route, no envelope, no start time; no directions is an empty array.
    long bare = Engine.newRouteResult(false);
    equal("result without lines", Arrays.asList(null, null, 0L, 0L, 0, 0),
          () -> Arrays.asList(r.getRoute(bare), r.getEnvelope(bare), r.getLocalStartTime(bare),
                              r.getLocalEndTime(bare), r.getDirections(bare).length, r.getConditions(bare).length));

    r.dispose(full);
    r.dispose(bare);
    raises("disposed result", "Invalid route result handle.", () -> r.getRoute(full));
    raises("disposed twice", "Invalid route result handle.", () -> r.dispose(full));

    // A failed solve: the conditions in order with their details, the caller's parameters object.
    RouteParameters parameters = new RouteParameters(7);
    equal("route exception", List.of("[1[0, 3], 10[]]", true), () -> {
      try {
        Engine.throwRouteException(parameters);
        return List.of("nothing raised", false);
      } catch (RuvaloException e) {
        return List.of(Arrays.toString(e.conditions), e.parameters == parameters);
      }
    });
    finish();
  }
}
