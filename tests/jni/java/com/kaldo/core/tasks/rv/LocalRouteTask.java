package com.kaldo.core.tasks.rv;

/** A route task over a network in a geodatabase file, behind a native handle. */
public class LocalRouteTask {
  native long createNativeRouteTask(String geodatabasePath, String networkName);
  native void dispose(long task);
  native long getDefaultParameters(long task);
  native void setDirectionsResource(long task, String json);
}
