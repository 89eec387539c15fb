package com.kaldo.core.tasks.rv;

import com.kaldo.core.map.Graphic;

/** The route parameters of a local route task, kept in the engine's route settings behind a handle. */
public class LocalRouteParameters {
  native void dispose(long p);

  // Settings.
  native String getImpedanceAttributeName(long p);
  native void setImpedanceAttributeName(long p, String name);
  native String[] getAccumulateAttributeNames(long p);
  native void setAccumulateAttributeNames(long p, String[] names);
  native String[] getRestrictionAttributeNames(long p);
  native void setRestrictionAttributeNames(long p, String[] names);
  native void setAttributeParameterValues(long p, String[] triples);
  native String getRestrictUTurns(long p);
  native void setRestrictUTurns(long p, String name);
  native boolean getUseHierarchy(long p);
  native void setUseHierarchy(long p, boolean value);
  native boolean getFindBestSequence(long p);
  native void setFindBestSequence(long p, boolean value);
  native boolean getPreserveFirstStop(long p);
  native void setPreserveFirstStop(long p, boolean value);
  native boolean getPreserveLastStop(long p);
  native void setPreserveLastStop(long p, boolean value);
  native long getStartTime(long p);
  native void setStartTime(long p, long ms);
  native boolean getUseTimeWindows(long p);
  native void setUseTimeWindows(long p, boolean value);
  native String getOutputLines(long p);
  native void setOutputLines(long p, String name);
  native boolean getReturnDirections(long p);
  native void setReturnDirections(long p, boolean value);
  native String getDirectionsLanguage(long p);
  native void setDirectionsLanguage(long p, String language);
  native String getDirectionsStyleName(long p);
  native void setDirectionsStyleName(long p, String style);
  native String getDirectionsLengthUnit(long p);
  native void setDirectionsLengthUnit(long p, String name);
  native String getDirectionsTimeAttributeName(long p);
  native void setDirectionsTimeAttributeName(long p, String name);
  native String getInSpatialReference(long p);
  native void setInSpatialReference(long p, String wkt);
  native String getOutSpatialReference(long p);
  native void setOutSpatialReference(long p, String wkt);

  // Stops and barriers.
  native void setStop(long p, double x, double y, String name, String[] costNames, double[] costValues,
                      int curbApproach, long timeWindowStart, long timeWindowEnd);
  native Graphic[] getStops(long p);
  native void setPointBarrier(long p, double x, double y, int curbApproach, int barrierType, String[] costNames,
                              double[] costValues);
  native Graphic[] getPointBarriers(long p);
  native void setPolylineBarrier(long p, byte[] shape, int barrierType, String[] costNames, double[] scaleFactors);
  native Graphic[] getPolylineBarriers(long p);
  native void setPolygonBarrier(long p, byte[] shape, int barrierType, String[] costNames, double[] scaleFactors);
  native Graphic[] getPolygonBarriers(long p);
  native void clearInput(long p, int kind);
}
