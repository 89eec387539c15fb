package com.kaldo.core.tasks.rv;

import java.util.List;

/** A cost attribute of a network, with its units. */
public class CostAttribute {
  public final String name;
  public final AttributeUnits units;
  public final List<AttributeParameter> parameters;

  public CostAttribute(String name, AttributeUnits units, List<AttributeParameter> parameters) {
    this.name = name;
    this.units = units;
    this.parameters = parameters;
  }

  @Override
  public String toString() {
    return name + "/" + units + parameters;
  }
}
