package com.kaldo.core.tasks.geocode;

/** A locator file on the device, geocoded through a native handle. */
public class LocalLocator {
  native long createNativeLocator(String path, boolean useSettings, boolean secondFlag, boolean thirdFlag,
                                  boolean firstFlag, int memoryLimitMB);
  native void dispose(long loc);
  native String[] getAddressFields(long loc);
  native String[] getCandidateFields(long loc);
  native String[] getIntersectionCanditateFields(long loc);
  native String[] getSingleLineAddressField(long loc);
  native String getServiceDescription(long loc);
  native String getSpatialReference(long loc);
  native LocatorGeocodeResult[] geocode(long loc, boolean singleLine, String[] address, boolean flag1, boolean flag2,
                                        String[] outFields, byte[] searchExtent, String outSpatialReference,
                                        int maxResults);
  native LocatorReverseGeocodeResult reverseGeocode(long loc, double x, double y, double distance,
                                                    String outSpatialReference);
}
