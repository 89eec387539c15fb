package com.kaldo.core.tasks.rv;

import java.util.List;

/** A restriction attribute of a network, with its usage parameter's name. */
public class RestrictionAttribute {
  public final String name;
  public final String usageParameterName;
  public final List<AttributeParameter> parameters;

  public RestrictionAttribute(String name, String usageParameterName, List<AttributeParameter> parameters) {
    this.name = name;
    this.usageParameterName = usageParameterName;
    this.parameters = parameters;
  }

  @Override
  public String toString() {
    return name + "/" + usageParameterName + parameters;
  }
}
