package com.kaldo.core.tasks.rv;

/** A route task over a network in a geodatabase file, behind a native handle. */
public class LocalRouteTask {
  native long createNativeRouteTask(String geodatabasePath, String networkName);
  native void dispose(long task);
  native long getDefaultParameters(long task);
  native void setDirectionsResource(long task, String json);
  native NetworkDescription getNetworkDescription(long task);
  native long createAttributeHelper(long task, String[] attributeNames, String[] attributeUnits, String impedanceName,
                                    String[] accumulateNames, String directionsTimeAttributeName);
  native String[] augmentAttributes(long helper, String impedanceName, String[] accumulateNames, String[] outNames,
                                    double[] outFactors);
  native void releaseAttributeHelper(long helper);
  native long solve(long task, long parameters, long cancel, RouteParameters routeParameters);
}
