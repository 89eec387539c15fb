package com.kaldo.core.tasks.rv;

import java.util.ArrayList;
import java.util.List;

/** An event along a maneuver, as the natives fill it. */
public class DirectionsEvent {
  public long eta;
  public byte[] geometry;
  public boolean geometrySet;
  public final List<String> strings = new ArrayList<>();

  public DirectionsEvent() {}

  void setEta(long eta) {
    this.eta = eta;
  }

  void setGeometry(byte[] geometry) {
    this.geometry = geometry;
    geometrySet = true;
  }

  void addDirectionsString(String type, String text) {
    strings.add(type + "=" + text);
  }
}
