package com.kaldo.core.tasks.rv;

import java.util.ArrayList;
import java.util.List;

/** One maneuver of the directions; the calls the natives make are recorded in order. */
public class RouteDirection {
  public final List<String> calls = new ArrayList<>();
  public final List<String> strings = new ArrayList<>();
  public final List<DirectionsEvent> events = new ArrayList<>();
  public String maneuver;
  public String text;
  public double time;
  public double length;
  public long eta;
  public byte[] geometry;

  public RouteDirection() {}

  void addDirectionsString(String type, String text) {
    calls.add("string");
    strings.add(type + "=" + text);
  }

  void setRoutingManeuver(String maneuver) {
    calls.add("maneuver");
    this.maneuver = maneuver;
  }

  void setTime(double time) {
    calls.add("time");
    this.time = time;
  }

  void setLength(double length) {
    calls.add("length");
    this.length = length;
  }

  void setText(String text) {
    calls.add("text");
    this.text = text;
  }

  void setGeometry(byte[] geometry) {
    calls.add("geometry");
    this.geometry = geometry;
  }

  void setEta(long eta) {
    calls.add("eta");
    this.eta = eta;
  }

  void addDirectionsEvent(DirectionsEvent event) {
    calls.add("event");
    events.add(event);
  }
}
