package com.kaldo.core.tasks.rv;

import com.kaldo.core.geometry.Geometry;
import com.kaldo.core.map.Graphic;
import java.util.Map;

/** The graphic of a route stop: no symbol of its own. */
public class StopGraphic extends Graphic {
  public StopGraphic(Geometry geometry, Map<String, Object> attributes) {
    super(geometry, null, attributes);
  }
}
