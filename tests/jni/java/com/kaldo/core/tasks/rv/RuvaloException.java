package com.kaldo.core.tasks.rv;

/** A solve that failed, with its conditions and the parameters it was given. */
public class RuvaloException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  public final SolveCondition[] conditions;
  public final RouteParameters parameters;

  public RuvaloException(SolveCondition[] conditions, RouteParameters parameters) {
    super("Route solve failed");
    this.conditions = conditions;
    this.parameters = parameters;
  }
}
