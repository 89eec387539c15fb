package com.kaldo.core.map;

import com.kaldo.core.geometry.Geometry;
import com.kaldo.core.symbol.Symbol;
import java.util.Map;

/** A graphic: a geometry, its symbol and its attributes. */
public class Graphic {
  private final Geometry geometry;
  private final Symbol symbol;
  private final Map<String, Object> attributes;

  public Graphic(Geometry geometry, Symbol symbol, Map<String, Object> attributes) {
    this.geometry = geometry;
    this.symbol = symbol;
    this.attributes = attributes;
  }

  public Geometry getGeometry() {
    return geometry;
  }

  public Symbol getSymbol() {
    return symbol;
  }

  public Map<String, Object> getAttributes() {
    return attributes;
  }
}
