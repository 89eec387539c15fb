package com.kaldo.core.tasks.geocode;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Path;
import java.util.HashMap;
import java.util.Map;

/**
 * Addresses from Java: the sample street locator opened, a single-line and
 * a multi-line address geocoded, and the point reverse-geocoded back to its
 * address, through the natives of LocalLocator (one long handle, released
 * with dispose). Points cross as shape buffers: a little-endian int 1, then
 * x and y as doubles. The samples' folder is the system property
 * "pelltide.samples" (the engine's share/pelltide/samples).
 *
 * Checks its own answers: prints "ok" or "FAIL" per check and exits 1 on
 * any failure.
 */
public final class GeocodeExample {
  private GeocodeExample() {}

  static int failures = 0;

  static void check(boolean ok, String what) {
    System.out.println((ok ? "ok   " : "FAIL ") + what);
    if (!ok) ++failures;
  }

  static double[] pointOf(byte[] shape) {
    ByteBuffer b = ByteBuffer.wrap(shape).order(ByteOrder.LITTLE_ENDIAN);
    return new double[] {b.getDouble(4), b.getDouble(12)};
  }

  /** Name, value, name, value, … as a map. */
  static Map<String, String> pairs(String[] texts) {
    Map<String, String> map = new HashMap<>();
    for (int i = 0; i + 1 < texts.length; i += 2) map.put(texts[i], texts[i + 1]);
    return map;
  }

  public static void main(String[] args) throws Exception {
    System.loadLibrary("pelltide_java");
    Path samples = Path.of(System.getProperty("pelltide.samples"));
    LocalLocator locators = new LocalLocator();
    String[] noFields = new String[0];

    long locator = locators.createNativeLocator(samples.resolve("locator/streets.loc").toString(), false, false, false,
                                                false, 0);
    System.out.println(locators.getServiceDescription(locator));

    // One line: its text alone; at most 5 candidates, best first.
    LocatorGeocodeResult[] single = locators.geocode(locator, true, new String[] {"12 ASASLOW LANE"}, false, false,
                                                     noFields, null, null, 5);
    check(single != null && single.length >= 1 && "12 ASASLOW LN".equals(single[0].address),
          "a single-line address found");
    double[] at = single != null && single.length >= 1 ? pointOf(single[0].point) : new double[] {0, 0};
    System.out.printf("single line: %s, score %d, at %.0f %.0f%n", single.length >= 1 ? single[0].address : "-",
                      single.length >= 1 ? single[0].score : 0, at[0], at[1]);
    check(at[0] == 492176 && at[1] == 4133922, "at its point (UTM zone 10 north)");

    // Several lines: field name, text, field name, text.
    LocatorGeocodeResult[] multi = locators.geocode(locator, false, new String[] {"House", "12", "Street", "ASASLOW LN"},
                                                    false, false, noFields, null, null, 5);
    check(multi != null && multi.length >= 1 && "12 ASASLOW LN".equals(multi[0].address), "a multi-line address found");

    // Back: the address nearest the point, within 5 metres; null when none is.
    LocatorReverseGeocodeResult back = locators.reverseGeocode(locator, at[0] + 1, at[1], 5.0, null);
    String address = back == null ? null : pairs(back.addressFields).get("Match_addr");
    System.out.println("reverse: " + address);
    check("12 ASASLOW LN".equals(address), "the point reverse-geocoded to its address");
    check(locators.reverseGeocode(locator, 0, 0, 5.0, null) == null, "no address near a point far from the town");

    // A missing file: a GeocodeException with the engine's code.
    boolean refused = false;
    try {
      locators.createNativeLocator(samples.resolve("locator/none.loc").toString(), false, false, false, false, 0);
    } catch (GeocodeException e) {
      refused = true;
      System.out.println("a missing locator: code " + e.getCode());
    }
    check(refused, "a missing locator file is refused");

    locators.dispose(locator);
    System.exit(failures == 0 ? 0 : 1);
  }
}
