package com.kaldo.core.tasks.geocode;

/** One candidate of a forward geocode, filled by the natives through its setters. */
public class LocatorGeocodeResult {
  public String spatialReference;
  public byte[] point;
  public String[] attributes;
  public int score;
  public byte[] extent;
  public String address;

  public LocatorGeocodeResult() {}

  void setSpatialReference(String value) {
    spatialReference = value;
  }

  void setPoint(byte[] value) {
    point = value;
  }

  void setAttributes(String[] value) {
    attributes = value;
  }

  void setScore(int value) {
    score = value;
  }

  void setExtent(byte[] value) {
    extent = value;
  }

  void setAddress(String value) {
    address = value;
  }
}
