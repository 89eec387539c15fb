package com.kaldo.core.tasks.geocode;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Json;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The generated street-address town geocoded from Java: its field lists,
 * description and spatial reference; addresses to their points with the
 * result fields the natives fill; the address map's forms, the result
 * count, the caller's extent and spatial reference passed back; reverse
 * geocoding to the nearest address; and the failures as GeocodeException
 * with the engine's code or RuntimeException.
 */
public final class LocalLocatorTest {
  static final LocalLocator l = new LocalLocator();
  static final String[] NO_FIELDS = new String[0];

  static final String WGS84 = "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
      + "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

  static ByteBuffer shape(int bytes) {
    return ByteBuffer.allocate(bytes).order(ByteOrder.LITTLE_ENDIAN);
  }

  static double[] pointOf(byte[] shape) {
    ByteBuffer b = ByteBuffer.wrap(shape).order(ByteOrder.LITTLE_ENDIAN);
    if (b.getInt(0) != 1) throw new IllegalStateException("not a point shape");
    return new double[] {b.getDouble(4), b.getDouble(12)};
  }

  /** A multipoint of two corners: its envelope is the box. */
  static byte[] box(double xmin, double ymin, double xmax, double ymax) {
    ByteBuffer b = shape(4 + 32 + 4 + 32);
    b.putInt(8).putDouble(xmin).putDouble(ymin).putDouble(xmax).putDouble(ymax).putInt(2);
    b.putDouble(xmin).putDouble(ymin).putDouble(xmax).putDouble(ymax);
    return b.array();
  }

  static Map<String, String> pairs(String[] texts) {
    Map<String, String> map = new HashMap<>();
    for (int i = 0; i + 1 < texts.length; i += 2) map.put(texts[i], texts[i + 1]);
    return map;
  }

  static int geocodeCode(Runnable call) {
    try {
      call.run();
    } catch (GeocodeException e) {
      return e.getCode();
    }
    return -1;
  }

  static String geocodeMessage(Runnable call) {
    try {
      call.run();
    } catch (GeocodeException e) {
      return e.getMessage();
    }
    return null;
  }

  static LocatorGeocodeResult[] single(long loc, String text, int max) {
    return l.geocode(loc, true, new String[] {text}, false, false, NO_FIELDS, null, null, max);
  }

  @SuppressWarnings("unchecked")
  public static void main(String[] args) throws Exception {
    load("pelltide_java_test");
    Path folder = Path.of(System.getProperty("pelltide.locators"));
    Map<String, Object> model = (Map<String, Object>) Json.object(Files.readString(folder.resolve("manifest.json")))
                                    .get("streets");
    List<Object> streets = (List<Object>) model.get("streets");
    List<Object> records = (List<Object>) model.get("records");
    String path = folder.resolve("streets.loc").toString();

    // Handle 0: nothing raised; the description alone is an empty String.
    equal("getters of 0", Arrays.asList(null, null, null, null, null, ""),
          () -> Arrays.asList(l.getAddressFields(0), l.getCandidateFields(0), l.getSingleLineAddressField(0),
                              l.getIntersectionCanditateFields(0), l.getSpatialReference(0),
                              l.getServiceDescription(0)));
    equal("geocoding with 0", Arrays.asList(null, null),
          () -> Arrays.asList(single(0, "1 X", 5), l.reverseGeocode(0, 1, 2, 3, null)));
    l.dispose(0);

    // Opening: the empty path, a missing file, then the town twice (with and without settings).
    raises("empty path", "Locator path cannot be empty", () -> l.createNativeLocator("", false, false, false, false, 0));
    String none = folder.resolve("none.loc").toString();
    equal("missing file", 0, () -> geocodeCode(() -> l.createNativeLocator(none, false, false, false, false, 0)));
    equal("missing file named", "Geocode failure 0: " + none + ": cannot be opened",
          () -> geocodeMessage(() -> l.createNativeLocator(none, false, false, false, false, 0)));
    long loc = l.createNativeLocator(path, false, false, false, false, 0);
    // 4096 MB overflows 32 bits as a product; it is held at the largest limit.
    long big = l.createNativeLocator(path, true, false, false, true, 4096);
    equal("handles", true, () -> loc != 0 && big != 0 && loc != big);

    equal("address fields", List.of("Street", "Street", "kaldoFieldTypeString", "false"),
          () -> List.of(l.getAddressFields(loc)));
    equal("single-line field", List.of("SingleLine", "Single Line", "kaldoFieldTypeString", "false"),
          () -> List.of(l.getSingleLineAddressField(loc)));
    // No alias: an empty String, not null.
    equal("candidate fields", List.of("House", "", "kaldoFieldTypeString", "false", "Street", "",
                                      "kaldoFieldTypeString", "false"),
          () -> List.of(l.getCandidateFields(loc)));
    equal("intersection fields", 0, () -> l.getIntersectionCanditateFields(loc).length);
    equal("description", "Generated street addresses", () -> l.getServiceDescription(loc));
    equal("spatial reference", true, () -> l.getSpatialReference(loc).startsWith("PROJCS["));

    // Every 97th address of the town to its point, in both locators.
    for (int i = 0; i < records.size(); i += 97) {
      List<Object> r = (List<Object>) records.get(i);
      String address = r.get(0) + " " + streets.get(((Long) r.get(1)).intValue());
      double[] point = {((Long) r.get(2)).doubleValue(), ((Long) r.get(3)).doubleValue()};
      for (long handle : new long[] {loc, big}) {
        LocatorGeocodeResult[] found = single(handle, address, 10);
        equal("found " + address, true, () -> found != null && found.length >= 1);
        if (found == null || found.length == 0) continue;
        equal("address " + address, address, () -> found[0].address);
        equal("score " + address, 100, () -> found[0].score);
        near("point " + address, point, 1e-9, () -> pointOf(found[0].point));
        equal("match address " + address, address, () -> pairs(found[0].attributes).get("Match_addr"));
        equal("reference " + address, l.getSpatialReference(loc), () -> found[0].spatialReference);
        equal("no extent " + address, null, () -> found[0].extent);
      }
    }

    List<Object> r7 = (List<Object>) records.get(7);
    String a7 = r7.get(0) + " " + streets.get(((Long) r7.get(1)).intValue());
    double x7 = ((Long) r7.get(2)).doubleValue(), y7 = ((Long) r7.get(3)).doubleValue();

    // Requested fields; a pair array whose odd last text is ignored.
    equal("out field House", r7.get(0), () -> pairs(l.geocode(loc, true, new String[] {a7}, false, false,
                                                                new String[] {"House"}, null, null, 1)[0].attributes)
                                                  .get("House"));
    equal("pairs with an odd text", a7, () -> l.geocode(loc, false, new String[] {"SingleLine", a7, "Street"}, false,
                                                          false, NO_FIELDS, null, null, 1)[0].address);
    // One text is no pair: an empty address, which the locator refuses.
    equal("one text", 8, () -> geocodeCode(() -> l.geocode(loc, false, new String[] {a7}, false, false, NO_FIELDS,
                                                            null, null, 1)));
    equal("one text's message", "Geocode failure 8", () -> geocodeMessage(() -> l.geocode(loc, false,
        new String[] {a7}, false, false, NO_FIELDS, null, null, 1)));
    equal("no texts", null, () -> l.geocode(loc, true, new String[0], false, false, NO_FIELDS, null, null, 1));
    equal("no candidate", null, () -> single(loc, "1 NOSUCHSTREET", 5));

    // At most maxResults results (the town has one candidate per address); a negative count is none.
    equal("maxResults 1, 0 and negative", List.of(1, 0, 0),
          () -> List.of(single(loc, a7, 1).length, single(loc, a7, 0).length, single(loc, a7, -3).length));

    // A misspelt street through the scoring locator: the right address, its fractional score as an int.
    long scored = l.createNativeLocator(folder.resolve("streets_scored.loc").toString(), false, false, false, false, 0);
    char[] letters = a7.toCharArray();
    int vowel = a7.indexOf(' ') + 2;
    while ("AEIOU".indexOf(letters[vowel]) < 0) ++vowel;
    letters[vowel] = letters[vowel] == 'E' ? 'A' : 'E';
    String misspelt = new String(letters);
    equal("misspelt address", true, () -> {
      LocatorGeocodeResult[] found = single(scored, misspelt, 1);
      return found[0].address.equals(a7) && found[0].score > 60 && found[0].score < 100;
    });
    l.dispose(scored);

    // The caller's extent array comes back as the same object; an extent elsewhere finds nothing.
    byte[] around = box(x7 - 10, y7 - 10, x7 + 10, y7 + 10);
    equal("same extent object", true, () -> {
      LocatorGeocodeResult[] found = l.geocode(loc, true, new String[] {a7}, false, false, NO_FIELDS, around, null, 3);
      return found[0].extent == around;
    });
    equal("extent elsewhere", null, () -> l.geocode(loc, true, new String[] {a7}, false, false, NO_FIELDS,
                                                     box(1, 1, 2, 2), null, 3));

    // The caller's spatial reference: degrees, and the caller's own String back.
    String wgs84 = new String(WGS84);
    LocatorGeocodeResult[] degrees = l.geocode(loc, true, new String[] {a7}, false, false, NO_FIELDS, null, wgs84, 1);
    equal("caller's reference object", true, () -> degrees[0].spatialReference == wgs84);
    equal("degrees", true, () -> {
      double[] p = pointOf(degrees[0].point);
      return p[0] > -126 && p[0] < -120 && p[1] > 30 && p[1] < 45;
    });
    raisesStartingWith("unusable reference", "", () -> l.geocode(loc, true, new String[] {a7}, false, false, NO_FIELDS,
                                                                 null, "not a reference", 1));

    // Reverse: the nearest address, its point and fields; nothing far away.
    LocatorReverseGeocodeResult back = l.reverseGeocode(loc, x7 + 0.5, y7, 2.0, null);
    equal("reverse address", a7, () -> pairs(back.addressFields).get("Match_addr"));
    equal("reverse house", r7.get(0), () -> pairs(back.addressFields).get("House"));
    near("reverse point", new double[] {x7, y7}, 1e-9, () -> pointOf(back.point));
    equal("reverse reference", l.getSpatialReference(loc), () -> back.spatialReference);
    equal("reverse far away", null, () -> l.reverseGeocode(loc, 1.0, 1.0, 10.0, null));

    // A disposed handle is refused, never dereferenced.
    l.dispose(big);
    raises("disposed handle", "Invalid locator handle.", () -> l.getServiceDescription(big));
    raises("disposed twice", "Invalid locator handle.", () -> l.dispose(big));
    raises("made-up handle", "Invalid locator handle.", () -> single(12345, a7, 1));
    l.dispose(loc);
    finish();
  }
}
