package com.kaldo.core.tasks.geocode;

/** The address nearest a point, filled by the natives through its setters. */
public class LocatorReverseGeocodeResult {
  public String spatialReference;
  public byte[] point;
  public String[] addressFields;

  public LocatorReverseGeocodeResult() {}

  void setSpatialReference(String value) {
    spatialReference = value;
  }

  void setPoint(byte[] value) {
    point = value;
  }

  void setAddressFields(String[] value) {
    addressFields = value;
  }
}
