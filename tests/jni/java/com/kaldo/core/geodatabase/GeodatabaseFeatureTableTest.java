package com.kaldo.core.geodatabase;

import static com.kaldo.test.Check.*;

import com.kaldo.test.Engine;
import java.io.File;

/** A created geodatabase's feature table: description, counts, ids, revert, and its calls once deleted. */
public final class GeodatabaseFeatureTableTest {
  public static void main(String[] args) throws Exception {
    // The engine's view of the handles (Engine.addRow) needs the one library.
    load("pelltide_java_test");
    File dir = scratchFolder("gdbtable");
    long h = Geodatabase.nativeCreate(GeodatabaseTest.citiesJson("Cities"), "", new File(dir, "t.geodatabase").getPath(),
                                      3857);

    // Handle 0: the defaults, nothing raised.
    equal("defaults of 0", true, () -> GeodatabaseFeatureTable.nativeGetSchema(0, 0) == null
        && !GeodatabaseFeatureTable.nativeIsTable(0, 0) && !GeodatabaseFeatureTable.nativeAttachmentsEnabled(0, 0)
        && GeodatabaseFeatureTable.nativeGetAddCount(0, 0) == -1 && GeodatabaseFeatureTable.nativeGetDeleteCount(0, 0) == -1
        && GeodatabaseFeatureTable.nativeGetUpdateCount(0, 0) == -1 && GeodatabaseFeatureTable.nativeGetRowCount(0, 0) == -1
        && GeodatabaseFeatureTable.nativeGetRowId(0, 0) == null && GeodatabaseFeatureTable.nativeGetGlobalId(0, 0) == null
        && GeodatabaseFeatureTable.nativeGetSpatialReference(0, 0) == 0 && GeodatabaseFeatureTable.nativeGetExtent(0, 0) == null
        && GeodatabaseFeatureTable.nativeCheckIDs(0, 0, null) == null);

    equal("the stored description", true, () -> GeodatabaseFeatureTable.nativeGetSchema(h, 0).contains("\"name\":\"Cities\""));
    equal("a feature source is no table", false, () -> GeodatabaseFeatureTable.nativeIsTable(h, 0));
    equal("an unknown id counts as a table", true, () -> GeodatabaseFeatureTable.nativeIsTable(h, 9));
    equal("no attachments", false, () -> GeodatabaseFeatureTable.nativeAttachmentsEnabled(h, 0));
    equal("object id field", "OBJECTID", () -> GeodatabaseFeatureTable.nativeGetRowId(h, 0));
    equal("global id field", "GlobalID", () -> GeodatabaseFeatureTable.nativeGetGlobalId(h, 0));
    equal("the spatial reference given to create", 3857, () -> GeodatabaseFeatureTable.nativeGetSpatialReference(h, 0));
    equal("no spatial reference of an unknown id", 0, () -> GeodatabaseFeatureTable.nativeGetSpatialReference(h, 9));
    equal("no extent of an unknown id", null, () -> GeodatabaseFeatureTable.nativeGetExtent(h, 9));
    equal("the described extent has four values", 4, () -> GeodatabaseFeatureTable.nativeGetExtent(h, 0).length);
    raises("an unknown id where the table is needed", "No layer or table has the id 9.",
           () -> GeodatabaseFeatureTable.nativeGetRowId(h, 9));
    raises("the failure handle", "Invalid geodatabase handle.", () -> GeodatabaseFeatureTable.nativeGetRowCount(-1, 0));

    equal("no rows yet", 0L, () -> GeodatabaseFeatureTable.nativeGetRowCount(h, 0));
    long a = Engine.addRow(h, 0, "Ada", "A", 1, 0);
    long b = Engine.addRow(h, 0, "Bo", "B", 2, 0);
    long c = Engine.addRow(h, 0, "Cy", "C", 3, 0);
    equal("rows after the edits", 3L, () -> GeodatabaseFeatureTable.nativeGetRowCount(h, 0));
    equal("local adds", 3L, () -> GeodatabaseFeatureTable.nativeGetAddCount(h, 0));
    equal("no deletes", 0L, () -> GeodatabaseFeatureTable.nativeGetDeleteCount(h, 0));
    equal("no updates", 0L, () -> GeodatabaseFeatureTable.nativeGetUpdateCount(h, 0));
    equal("existing ids in the query's order", new long[] {c, a}, () -> GeodatabaseFeatureTable.nativeCheckIDs(h, 0,
        new long[] {a, 99, c}));
    equal("a null id array", new long[0], () -> GeodatabaseFeatureTable.nativeCheckIDs(h, 0, null));
    equal("no ids", new long[0], () -> GeodatabaseFeatureTable.nativeCheckIDs(h, 0, new long[0]));

    GeodatabaseFeatureTable.nativeRevertChanges(h, 0);
    equal("reverted: no adds", 0L, () -> GeodatabaseFeatureTable.nativeGetAddCount(h, 0));
    equal("reverted: no rows", 0L, () -> GeodatabaseFeatureTable.nativeGetRowCount(h, 0));
    equal("reverted: no ids", new long[0], () -> GeodatabaseFeatureTable.nativeCheckIDs(h, 0, new long[] {a, b, c}));

    // The table deleted by the engine while the handle holds it: each call
    // that reaches it raises its refusal, where the process died.
    Engine.deleteTable(h, 0);
    String deleted = "The table was deleted. Table: Cities";
    raisesHolding("attributes of a deleted table", () -> GeodatabaseFeatureTable.nativeGetAttributes(h, 0, a), deleted);
    raisesHolding("ids of a deleted table", () -> GeodatabaseFeatureTable.nativeCheckIDs(h, 0, new long[] {a}), deleted);
    raisesHolding("deleting rows of a deleted table",
                  () -> GeodatabaseFeatureTable.nativeDeleteRows(h, 0, new long[] {a}), deleted);

    Geodatabase.nativeRelease(h);
    finish();
  }
}
