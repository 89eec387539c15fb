package com.kaldo.core.tasks.rv;

import static com.kaldo.test.Check.*;

import com.kaldo.core.map.Graphic;
import com.kaldo.test.Engine;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Route parameters filled from Java and read back: the settings with their
 * enumeration names, lists and spatial references; stops and barriers as
 * Java graphics whose attribute maps carry the engine's values in order,
 * their geometries projected into the output spatial reference.
 */
public final class LocalRouteParametersTest {
  static final LocalRouteParameters r = new LocalRouteParameters();

  static List<String> keys(Graphic g) {
    return new ArrayList<>(g.getAttributes().keySet());
  }

  static Object at(Graphic[] graphics, int i, String key) {
    return graphics[i].getAttributes().get(key);
  }

  public static void main(String[] args) throws Exception {
    // This library carries the whole bridge: the test's handles are the natives' own.
    load("pelltide_java_test");

    // Handle 0: the defaults, nothing raised.
    equal("booleans of 0", List.of(true, true, true, false, false, false),
          () -> List.of(r.getPreserveFirstStop(0), r.getPreserveLastStop(0), r.getUseHierarchy(0),
                        r.getFindBestSequence(0), r.getUseTimeWindows(0), r.getReturnDirections(0)));
    equal("texts of 0", Arrays.asList(null, null, null, null, null, null),
          () -> Arrays.asList(r.getImpedanceAttributeName(0), r.getRestrictUTurns(0), r.getOutputLines(0),
                              r.getDirectionsLengthUnit(0), r.getInSpatialReference(0), r.getAccumulateAttributeNames(0)));
    equal("start time and graphics of 0", Arrays.asList(0L, null, null),
          () -> Arrays.asList(r.getStartTime(0), r.getStops(0), r.getPolygonBarriers(0)));
    equal("setters of 0 do nothing", true, () -> {
      r.setStop(0, 1, 2, "a", new String[] {"x"}, new double[] {1, 2}, 0, 0, 0);
      r.setImpedanceAttributeName(0, "T");
      r.setPolylineBarrier(0, null, 0, null, null);
      r.clearInput(0, 0);
      r.dispose(0);
      return true;
    });

    long p = Engine.newRouteParameters();
    equal("fresh settings", List.of("AT_DEAD_ENDS_AND_INTERSECTIONS", "TRUE_SHAPE_WITH_MEASURE", "KILOMETERS", "", ""),
          () -> List.of(r.getRestrictUTurns(p), r.getOutputLines(p), r.getDirectionsLengthUnit(p),
                        r.getImpedanceAttributeName(p), r.getDirectionsLanguage(p)));
    equal("no spatial references", Arrays.asList(null, null),
          () -> Arrays.asList(r.getInSpatialReference(p), r.getOutSpatialReference(p)));

    // Enumeration names: written, read back (any other text gives the default).
    String[][] uTurns = {{"NO_BACKTRACK", "NO_BACKTRACK"}, {"AT_DEAD_ENDS_ONLY", "AT_DEAD_ENDS_ONLY"},
                         {"SERVER_DEFAULT", "AT_DEAD_ENDS_AND_INTERSECTIONS"}, {"no_backtrack", "AT_DEAD_ENDS_AND_INTERSECTIONS"}};
    for (String[] row : uTurns) {
      equal("U-turns " + row[0], row[1], () -> {
        r.setRestrictUTurns(p, row[0]);
        return r.getRestrictUTurns(p);
      });
    }
    equal("SERVER_DEFAULT is stored as 3", true, () -> {
      r.setRestrictUTurns(p, "SERVER_DEFAULT");
      return Engine.routeState(p).contains("uturns=3 ");
    });
    String[][] lines = {{"NONE", "NONE"}, {"STRAIGHT", "STRAIGHT"}, {"TRUE_SHAPE_WITH_MEASURE", "TRUE_SHAPE_WITH_MEASURE"},
                        {null, "TRUE_SHAPE_WITH_MEASURE"}};
    for (String[] row : lines) {
      equal("output lines " + row[0], row[1], () -> {
        r.setOutputLines(p, row[0]);
        return r.getOutputLines(p);
      });
    }
    String[][] units = {{"FEET", "FEET"}, {"MILES", "MILES"}, {"METERS", "METERS"}, {"KILOMETERS", "KILOMETERS"},
                        {"feet", "KILOMETERS"}};
    for (String[] row : units) {
      equal("length unit " + row[0], row[1], () -> {
        r.setDirectionsLengthUnit(p, row[0]);
        return r.getDirectionsLengthUnit(p);
      });
    }

    // Flags and times.
    equal("flags written", List.of(false, true, true, true, true), () -> {
      r.setUseHierarchy(p, false);
      r.setFindBestSequence(p, true);
      r.setPreserveFirstStop(p, true);
      r.setPreserveLastStop(p, true);
      r.setReturnDirections(p, true);
      return List.of(r.getUseHierarchy(p), r.getFindBestSequence(p), r.getPreserveFirstStop(p),
                     r.getPreserveLastStop(p), r.getReturnDirections(p));
    });
    r.setStartTime(p, 1234567890123L);
    equal("start time", 1234567890123L, () -> r.getStartTime(p));
    r.setStartTime(p, 0);
    equal("0 unsets it", 0L, () -> r.getStartTime(p));

    // Texts stored only when not empty; the impedance sets the changed flag
    // to whether it differs.
    r.setImpedanceAttributeName(p, "Minutes");
    equal("a new impedance", true, () -> Engine.routeState(p).startsWith("changed=true"));
    r.setImpedanceAttributeName(p, "Minutes");
    equal("the same impedance again", true, () -> Engine.routeState(p).startsWith("changed=false"));
    r.setImpedanceAttributeName(p, "");
    r.setImpedanceAttributeName(p, null);
    equal("an empty one changes nothing", "Minutes", () -> r.getImpedanceAttributeName(p));
    r.setDirectionsLanguage(p, "fr");
    r.setDirectionsLanguage(p, "");
    r.setDirectionsStyleName(p, "NA Desktop");
    r.setDirectionsTimeAttributeName(p, "Minutes");
    r.setDirectionsTimeAttributeName(p, null);
    equal("other texts", List.of("fr", "NA Desktop", "Minutes"),
          () -> List.of(r.getDirectionsLanguage(p), r.getDirectionsStyleName(p), r.getDirectionsTimeAttributeName(p)));

    // Lists: empty texts skipped, null clears.
    r.setAccumulateAttributeNames(p, new String[] {"Meters", "", "Seconds"});
    equal("empty names skipped", new String[] {"Meters", "Seconds"}, () -> r.getAccumulateAttributeNames(p));
    r.setRestrictionAttributeNames(p, new String[] {"Oneway"});
    r.setRestrictionAttributeNames(p, null);
    equal("null clears", new String[0], () -> r.getRestrictionAttributeNames(p));
    r.setAttributeParameterValues(p, new String[] {"a", "b", "1", "c"});
    equal("not a multiple of 3: nothing", true, () -> Engine.routeState(p).endsWith("values="));
    r.setAttributeParameterValues(p, new String[] {"Height", "Vehicle", "4.5", "Weight", "", "9"});
    equal("a triple with an empty text skipped", true,
          () -> Engine.routeState(p).endsWith("values=Height/Vehicle=4.500000,"));
    r.setAttributeParameterValues(p, null);
    equal("a null array changes nothing", true, () -> Engine.routeState(p).endsWith("values=Height/Vehicle=4.500000,"));

    // Spatial references: the well-known text back, the changed flag set.
    String wgs84 = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
        + "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
    r.setImpedanceAttributeName(p, "Minutes");
    r.setInSpatialReference(p, wgs84);
    equal("input spatial reference", true, () -> r.getInSpatialReference(p).startsWith("GEOGCS[\"GCS_WGS_1984\""));
    equal("marks the settings changed", true, () -> Engine.routeState(p).startsWith("changed=true"));
    raisesStartingWith("text that is no spatial reference", "", () -> r.setOutSpatialReference(p, "PROJCS[nonsense"));
    equal("and keeps none", null, () -> r.getOutSpatialReference(p));

    // Stops: every call adds one; the attribute map in the order of its keys.
    r.setImpedanceAttributeName(p, "T");
    r.setAccumulateAttributeNames(p, new String[] {"D"});
    equal("no time windows yet", false, () -> r.getUseTimeWindows(p));
    r.setStop(p, 1, 2, null, new String[] {"T", "D", "T"}, new double[] {1.5, 2.5, 3.5}, 1, 0, 5000);
    r.setStop(p, 3, 4, "", null, null, 3, 1000, 0);
    r.setStop(p, 3, 4, "same", null, null, 0, 0, 0);
    r.setStop(p, 5, 6, "same", null, null, 2, 0, 0);
    raises("cost arrays of different lengths", "Mismatched Array Sizes",
           () -> r.setStop(p, 7, 8, "mismatch", new String[] {"T", "D"}, new double[] {1, 2, 3}, 0, 0, 0));
    r.setUseTimeWindows(p, false);
    equal("a stop with only an end: time windows used (the setter changes nothing)", true, () -> r.getUseTimeWindows(p));
    Graphic[] stops = r.getStops(p);
    equal("five stops, the mismatched one without costs", 5, () -> stops.length);
    equal("stop graphics", true, () -> Arrays.stream(stops).allMatch(g -> g instanceof StopGraphic && g.getSymbol() == null));
    equal("keys of an unsolved stop", List.of("CurbApproach", "Name", "TimeWindowStart", "TimeWindowEnd", "Status",
                                              "Sequence", "ArriveTime", "DepartTime", "Wait_T", "Violation_T", "Attr_T",
                                              "Attr_D"), () -> keys(stops[0]));
    equal("values of the first", Arrays.asList(2, "unnamed stop", 0L, 5000L, 1, 0, 0L, 0L, 3.5, 2.5),
          () -> Arrays.asList(at(stops, 0, "CurbApproach"), at(stops, 0, "Name"), at(stops, 0, "TimeWindowStart"),
                              at(stops, 0, "TimeWindowEnd"), at(stops, 0, "Status"), at(stops, 0, "Sequence"),
                              at(stops, 0, "ArriveTime"), at(stops, 0, "DepartTime"), at(stops, 0, "Attr_T"),
                              at(stops, 0, "Attr_D")));
    equal("curb approaches as Java numbers them", Arrays.asList(2, 3, 0, 1, 0),
          () -> Arrays.asList(at(stops, 0, "CurbApproach"), at(stops, 1, "CurbApproach"), at(stops, 2, "CurbApproach"),
                              at(stops, 3, "CurbApproach"), at(stops, 4, "CurbApproach")));
    equal("an empty name is a null value, the names kept", Arrays.asList(null, true, "same", "same", "mismatch"),
          () -> Arrays.asList(at(stops, 1, "Name"), stops[1].getAttributes().containsKey("Name"), at(stops, 2, "Name"),
                              at(stops, 3, "Name"), at(stops, 4, "Name")));
    equal("no costs after a mismatch", 0.0, () -> at(stops, 4, "Attr_T"));
    equal("the stop's point", "POINT (1 2)", () -> Engine.wkt(stops[0].getGeometry().shape()));

    // Barriers.
    r.setPointBarrier(p, 3, 4, 1, 1, new String[] {"T"}, new double[] {2.0});
    r.setPointBarrier(p, 5, 6, 0, 0, null, null);
    raises("a point barrier refuses no U-turn", "Curb_approach::no_uturn is not supported for point barriers.",
           () -> r.setPointBarrier(p, 7, 8, 3, 0, null, null));
    Graphic[] points = r.getPointBarriers(p);
    equal("two point barriers, plain graphics", true,
          () -> points.length == 2 && !(points[0] instanceof StopGraphic) && points[0].getSymbol() == null);
    equal("point barrier attributes", List.of(List.of("CurbApproach", "Status", "BarrierType", "Attr_T", "Attr_D"),
                                              List.of(2, 1, 1, 2.0, 0.0)),
          () -> List.of(keys(points[0]), new ArrayList<>(points[0].getAttributes().values())));
    equal("the barrier type passed through", 0, () -> at(points, 1, "BarrierType"));

    byte[] line = Engine.shape("LINESTRING (0 0, 1 1)");
    byte[] area = Engine.shape("POLYGON ((0 0, 1 0, 1 1, 0 0))");
    r.setPolylineBarrier(p, line, 1, new String[] {"D"}, new double[] {3.0});
    r.setPolylineBarrier(p, line, 0, null, null);
    raises("a polygon as a line barrier", "The line barrier's shape is not a polyline.",
           () -> r.setPolylineBarrier(p, area, 1, null, null));
    raises("no shape", "The line barrier's shape is not a polyline.", () -> r.setPolylineBarrier(p, null, 1, null, null));
    Graphic[] lineBarriers = r.getPolylineBarriers(p);
    equal("line barriers", List.of(List.of("Status", "BarrierType", "Attr_T", "Attr_D"), List.of(1, 2, 1.0, 3.0), 0),
          () -> List.of(keys(lineBarriers[0]), new ArrayList<>(lineBarriers[0].getAttributes().values()),
                        at(lineBarriers, 1, "BarrierType")));
    equal("its line", "MULTILINESTRING ((0 0, 1 1))", () -> Engine.wkt(lineBarriers[0].getGeometry().shape()));
    r.setPolygonBarrier(p, area, 5, null, null);
    raises("a line as a polygon barrier", "The polygon barrier's shape is not a polygon.",
           () -> r.setPolygonBarrier(p, line, 1, null, null));
    equal("polygon barrier type", 2, () -> at(r.getPolygonBarriers(p), 0, "BarrierType"));

    // Projected from the input into the output spatial reference.
    r.setOutSpatialReference(p, wgs84);
    equal("the same reference: the same point", "POINT (1 2)", () -> Engine.wkt(r.getStops(p)[0].getGeometry().shape()));
    r.setInSpatialReference(p, com.kaldo.core.geometry.SpatialReferenceTexts.of(4326));
    r.setOutSpatialReference(p, com.kaldo.core.geometry.SpatialReferenceTexts.of(3857));
    equal("another reference: projected", Engine.wkt(Engine.project(Engine.shape("POINT (1 2)"), 4326, 3857)),
          () -> Engine.wkt(r.getStops(p)[0].getGeometry().shape()));
    equal("barriers too", Engine.wkt(Engine.project(line, 4326, 3857)),
          () -> Engine.wkt(r.getPolylineBarriers(p)[0].getGeometry().shape()));

    // Clearing one list at a time.
    r.clearInput(p, 4);
    equal("kind 4 changes nothing", List.of(5, 2, 2, 1),
          () -> List.of(r.getStops(p).length, r.getPointBarriers(p).length, r.getPolylineBarriers(p).length,
                        r.getPolygonBarriers(p).length));
    r.clearInput(p, 0);
    equal("stops cleared, barriers kept", List.of(0, 2, 2, 1),
          () -> List.of(r.getStops(p).length, r.getPointBarriers(p).length, r.getPolylineBarriers(p).length,
                        r.getPolygonBarriers(p).length));
    r.clearInput(p, 1);
    r.clearInput(p, 2);
    r.clearInput(p, 3);
    equal("all cleared", List.of(0, 0, 0),
          () -> List.of(r.getPointBarriers(p).length, r.getPolylineBarriers(p).length, r.getPolygonBarriers(p).length));

    r.dispose(p);
    raises("a disposed handle", "Invalid route parameters handle.", () -> r.getStops(p));
    finish();
  }
}
