package com.kaldo.core.tasks.rv;

/** A solve that failed, with its conditions and the parameters it was given. */
public class RuvaloException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  public final SolveCondition[] conditions;
  public final RouteParameters parameters;

  public RuvaloException(SolveCondition[] conditions, RouteParameters parameters) {
    this(conditions, parameters, null);
  }

  /** With the engine's text of what failed, when it gives one. */
  public RuvaloException(SolveCondition[] conditions, RouteParameters parameters, String message) {
    super(message == null ? "Route solve failed" : "Route solve failed: " + message);
    this.conditions = conditions;
    this.parameters = parameters;
  }
}
