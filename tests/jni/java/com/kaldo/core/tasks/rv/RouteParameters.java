package com.kaldo.core.tasks.rv;

/** The Java route parameters a failed solve hands back in its exception. */
public class RouteParameters {
  public final long handle;

  public RouteParameters(long handle) {
    this.handle = handle;
  }
}
