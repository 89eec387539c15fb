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
 * parameters natives, directions resources, handle 0 and disposed handles.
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

    // Parameters outlive their task; a disposed task is refused.
    t.dispose(task);
    equal("parameters after the task", "Height", () -> p.getImpedanceAttributeName(parameters));
    raises("disposed task", "Invalid route task handle.", () -> t.getDefaultParameters(task));
    raises("disposed twice", "Invalid route task handle.", () -> t.dispose(task));
    p.dispose(parameters);
    p.dispose(second);
    finish();
  }
}
