package com.kaldo.core.tasks.rv;

/** The units of a network attribute, by the engine's codes. */
public enum AttributeUnits {
  UNKNOWN, FEET, MILES, METERS, KILOMETERS, NAUTICAL_MILES, DECIMAL_DEGREES, MINUTES, HOURS;

  public static AttributeUnits fromInteger(int code) {
    return code >= 0 && code < values().length ? values()[code] : UNKNOWN;
  }
}
