package com.kaldo.core.internal.util;

import static com.kaldo.test.Check.*;

import com.kaldo.core.geodatabase.Geodatabase;
import com.kaldo.core.geodatabase.GeodatabaseTest;
import com.kaldo.test.Engine;
import java.io.File;

/**
 * Local queries of a geodatabase created from Java: ids, feature set JSON
 * and statistics, with hostile where, field, order, statistic and id texts
 * that must stay data (or fail) instead of changing the SQL around them.
 */
public final class LocalGDBUtilTest {
  static final String FAILED = "Error: Failed to execute query. Check whether query is valid. ";

  static long[] ids(long h, String json) {
    return LocalGDBUtil.nativeQueryIds(h, 0, json);
  }

  // The object ids of rows 1…6 (a change-tracked table numbers its local
  // rows itself), then the rows as ids and as an "objectIds" text.
  static final long[] ID = new long[7];

  static long[] rows(int... rows) {
    long[] ids = new long[rows.length];
    for (int i = 0; i < rows.length; ++i) ids[i] = ID[rows[i]];
    return ids;
  }

  static String list(int... rows) {
    StringBuilder text = new StringBuilder();
    for (int row : rows) text.append(text.length() == 0 ? "" : ",").append(ID[row]);
    return text.toString();
  }

  static int count(String text, String part) {
    int n = 0;
    for (int i = text.indexOf(part); i >= 0; i = text.indexOf(part, i + 1)) ++n;
    return n;
  }

  public static void main(String[] args) throws Exception {
    // The engine's view of the handles (Engine.addRow) needs the one library.
    load("pelltide_java_test");
    File dir = scratchFolder("gdbquery");
    String path = new File(dir, "cities.geodatabase").getPath();
    long h = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", path, 4326);
    ID[1] = Engine.addRow(h, 0, "Ada", "A", 100, 86400000L);
    ID[2] = Engine.addRow(h, 0, "Bo", "B", 200, 0);
    ID[3] = Engine.addRow(h, 0, "Cy", "A", 300, 0);
    ID[4] = Engine.addRow(h, 0, "Di", "C", 400, 0);
    ID[5] = Engine.addRow(h, 0, "Q\"uote\\", "B", 500, 0);
    ID[6] = Engine.addRow(h, 0, null, "C", 600, 0);

    // Where clauses: the app's SQL, but always one group.
    equal("where alone", rows(1, 2, 3, 5), () -> ids(h, "{\"where\":\"STATE = 'A' OR STATE = 'B'\"}"));
    equal("an OR where with an object id is grouped", rows(3),
          () -> ids(h, "{\"where\":\"STATE = 'A' OR STATE = 'B'\",\"objectIds\":\"" + list(3, 4) + "\"}"));
    equal("a where that closes its bracket, alone: as (1) OR (1=1)", rows(1, 2, 3, 4, 5, 6),
          () -> ids(h, "{\"where\":\"1) OR (1=1\"}"));
    equal("the same with object ids: ((1) OR (1=1)) AND the ids", rows(3),
          () -> ids(h, "{\"where\":\"1) OR (1=1\",\"objectIds\":\"" + list(3) + "\"}"));
    equal("brackets and keywords inside literals are data", rows(5),
          () -> ids(h, "{\"where\":\"NAME = 'Q\\\"uote\\\\' OR NAME = ')) OR ((1=1'\",\"objectIds\":\"" + list(5, 6) + "\"}"));
    String[] refused = {"1=1)) OR ((1=1", "1=1 --", "1=1 /* x", "1=1; DELETE FROM x", "OBJECTID = ?",
                        "OBJECTID = :id", "NAME = 'open", "\"NAME = 1", "(1=1"};
    for (String where : refused) {
      raisesStartingWith("refused where " + where, FAILED,
                         () -> ids(h, "{\"where\":\"" + where.replace("\"", "\\\"") + "\",\"objectIds\":\"" + list(3) + "\"}"));
    }
    equal("nothing matches: null", null, () -> ids(h, "{\"where\":\"POP > 1000\"}"));

    // Object ids are numbers, bound.
    equal("ids with blanks (in id order)", rows(4, 2, 1), () -> ids(h, "{\"objectIds\":\" " + ID[1] + ", " + ID[2] + " ," + ID[4] + "\"}"));
    equal("no ids", null, () -> ids(h, "{\"objectIds\":\"\"}"));
    for (String bad : new String[] {"3) OR (1=1", "3 OR 1=1", "1,,2", "0x10", "1.5", "99999999999999999999"}) {
      raisesStartingWith("refused ids " + bad, FAILED, () -> ids(h, "{\"objectIds\":\"" + bad + "\"}"));
    }

    // Field texts are names.
    equal("order by names with directions", rows(6, 5, 4, 3, 2, 1),
          () -> ids(h, "{\"orderByFields\":\"POP DESC\"}"));
    equal("order by two keys", rows(3, 1, 5, 2, 6, 4),
          () -> ids(h, "{\"orderByFields\":\"STATE asc, POP desc\"}"));
    String injected = LocalGDBUtil.nativeQueryAggregate(h, 0,
        "{\"outFields\":\"NAME FROM sqlite_master --\",\"where\":\"POP = 100\"}");
    equal("a field text is one name, never a from clause", 1, () -> count(injected, "\"attributes\""));
    equal("... not the catalog's rows", false, () -> injected.contains("CREATE"));
    raisesStartingWith("a statistic type that is not an aggregate", FAILED + "Invalid statistic type",
                       () -> LocalGDBUtil.nativeQueryAggregate(h, 0,
                           "{\"outStatistics\":[{\"statisticType\":\"max(POP) X FROM sqlite_master --\","
                           + "\"onStatisticField\":\"POP\",\"outStatisticFieldName\":\"X\"}]}"));
    equal("a statistic grouped and ordered",
          "{\"displayFieldName\":\"\",\"fields\":[{\"name\":\"STATE\",\"type\":\"kaldoFieldTypeString\"},"
              + "{\"name\":\"TOTAL\",\"type\":\"kaldoFieldTypeDouble\"}],\"features\":["
              + "{\"attributes\":{\"STATE\":\"A\",\"TOTAL\":400}},{\"attributes\":{\"STATE\":\"B\",\"TOTAL\":700}},"
              + "{\"attributes\":{\"STATE\":\"C\",\"TOTAL\":1000}}]}",
          () -> LocalGDBUtil.nativeQueryAggregate(h, 0,
              "{\"outStatistics\":[{\"statisticType\":\"SUM\",\"onStatisticField\":\"POP\",\"outStatisticFieldName\":\"TOTAL\"}],"
              + "\"groupByFieldsForStatistics\":\"STATE\",\"orderByFields\":\"STATE\",\"outFields\":\"NAME\",\"returnIdsOnly\":true}"));

    // The feature set JSON.
    equal("values, escapes, the id added",
          "{\"displayFieldName\":\"\",\"fields\":[{\"name\":\"NAME\",\"type\":\"kaldoFieldTypeString\"},"
              + "{\"name\":\"POP\",\"type\":\"kaldoFieldTypeInteger\"},{\"name\":\"OBJECTID\",\"type\":\"kaldoFieldTypeInteger\"}],"
              + "\"features\":[{\"attributes\":{\"NAME\":\"Q\\\"uote\\\\\",\"POP\":500,\"OBJECTID\":" + ID[5] + "}}]}",
          () -> LocalGDBUtil.nativeQueryAggregate(h, 0, "{\"outFields\":\"NAME,POP\",\"objectIds\":\"" + list(5) + "\",\"returnGeometry\":true}"));
    String all = LocalGDBUtil.nativeQueryAggregate(h, 0, "{\"outFields\":\"*\",\"orderByFields\":\"OBJECTID\"}");
    equal("all fields but the global id and the shape", true,
          () -> all.startsWith("{\"displayFieldName\":\"\",\"fields\":[{\"name\":\"OBJECTID\",\"type\":\"kaldoFieldTypeInteger\"},"
              + "{\"name\":\"NAME\",\"type\":\"kaldoFieldTypeString\"},{\"name\":\"STATE\",\"type\":\"kaldoFieldTypeString\"},"
              + "{\"name\":\"POP\",\"type\":\"kaldoFieldTypeInteger\"},{\"name\":\"DAY\",\"type\":\"\"}],\"features\":["));
    equal("a date in Unix milliseconds", true, () -> all.contains("\"DAY\":86400000}"));
    equal("a null text is the string null, a null date NaN", true,
          () -> all.contains("{\"OBJECTID\":" + ID[6] + ",\"NAME\":\"null\",\"STATE\":\"C\",\"POP\":600,\"DAY\":\"NaN\"}"));
    equal("no rows: the fields still listed",
          "{\"displayFieldName\":\"\",\"fields\":[{\"name\":\"OBJECTID\",\"type\":\"kaldoFieldTypeInteger\"}],\"features\":[]}",
          () -> LocalGDBUtil.nativeQueryAggregate(h, 0, "{\"outFields\":\"OBJECTID\",\"where\":\"0\"}"));

    // A large result reaches Java in pieces, joined in order.
    equal("ASCII pieces", "ab{}cd", () -> Engine.asciiText(new String[] {"ab", "", "{}", "cd"}));
    equal("pieces not all ASCII", "a\u00e9b", () -> Engine.asciiText(new String[] {"a", "\u00e9", "b"}));
    equal("no text: null", null, () -> Engine.asciiText(new String[] {"", ""}));
    // Wherever the first character that is not ASCII falls (in an 8-byte
    // step of the check, across two, or in the tail), the text comes whole.
    final String digits = "0123456789abcdefgh";
    for (int at : new int[] {0, 6, 7, 15, 17}) {
      final String text = digits.substring(0, at) + "\u00e9" + digits.substring(at + 1);
      equal("not ASCII at " + at, digits + text, () -> Engine.asciiText(new String[] {digits, text}));
    }
    final String many = digits.repeat(1000);
    equal("a long ASCII text", many + digits, () -> Engine.asciiText(new String[] {many, digits}));
    // The bytes' carrier is kept for the next result: a shorter one takes
    // only its own part of it.
    equal("a short text after a long one", "ab", () -> Engine.asciiText(new String[] {"a", "b"}));

    // Object ids past 32 bits, in full.
    Engine.renumberRow(h, 0, ID[4], 5000000000L);
    equal("a 64-bit id queried and returned", new long[] {5000000000L},
          () -> ids(h, "{\"objectIds\":\"5000000000\"}"));
    equal("a 64-bit id written in full", true,
          () -> LocalGDBUtil.nativeQueryAggregate(h, 0, "{\"outFields\":\"POP\",\"where\":\"POP = 400\"}")
                    .contains("\"OBJECTID\":5000000000}"));

    // Failures and defaults.
    raisesStartingWith("an unknown layer id", FAILED, () -> LocalGDBUtil.nativeQueryIds(h, 7, "{}"));
    raises("query JSON that is not JSON: the JSON error's message",
           FAILED + "The query is not valid JSON: invalid start of json - expecting { or [ : w : 0",
           () -> LocalGDBUtil.nativeQueryAggregate(h, 0, "where=1"));
    raisesStartingWith("a related query without a relationship id", FAILED,
                       () -> LocalGDBUtil.nativeRelatedQueryIds(h, 0, "{\"objectIds\":\"1\"}"));
    raisesStartingWith("the failure handle", FAILED, () -> LocalGDBUtil.nativeQueryIds(-1, 0, "{}"));
    equal("zero handle", true, () -> LocalGDBUtil.nativeQueryIds(0, 0, "{") == null
        && LocalGDBUtil.nativeQueryAggregate(0, 0, "{") == null && LocalGDBUtil.nativeRelatedQueryIds(0, 0, "{") == null);

    Geodatabase.nativeRelease(h);
    finish();
  }
}
