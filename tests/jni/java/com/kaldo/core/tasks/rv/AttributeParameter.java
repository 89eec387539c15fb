package com.kaldo.core.tasks.rv;

/** A parameter of a network attribute and its default value. */
public class AttributeParameter {
  public final String name;
  public final Object value;

  public AttributeParameter(String name, Object value) {
    this.name = name;
    this.value = value;
  }

  @Override
  public String toString() {
    return name + "=" + value;
  }
}
