package com.kaldo.core.tasks.rv;

/** A solved route behind a native handle. */
public class RouteResult {
  native void dispose(long result);
  native byte[] getRoute(long result);
  native byte[] getEnvelope(long result);
  native double[] getTotalCosts(long result, String[] attributeNames);
  native double getTotalViolation(long result);
  native double getTotalWait(long result);
  native long getLocalStartTime(long result);
  native long getLocalEndTime(long result);
  native SolveCondition[] getConditions(long result);
  native RouteDirection[] getDirections(long result);
}
