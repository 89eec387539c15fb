package com.kaldo.core.geometry;

import static com.kaldo.test.Check.*;

/** The unit natives against known units of the engine's tables. */
public final class UnitTest {
  public static void main(String[] args) {
    load("pelltide_java");

    // id, type, factor to the base unit, name, plural, abbreviation
    Object[][] units = {
      {9001, 0, 1.0, "Meter", "Meters", "m"},
      {9002, 0, 0.3048, "Foot", "Feet", "ft"},
      {9101, 1, 1.0, "Radian", "Radians", "rad"},
      {9102, 1, Math.PI / 180, "Degree", "Degrees", "deg"},
      {109404, 2, 1.0, "Square_Meter", "Square Meters", "sq m"},
      {109414, 2, 1.0e6, "Square_Kilometer", "Square Kilometers", "sq km"},
    };
    for (Object[] u : units) {
      int id = (Integer) u[0];
      equal("type of " + id, u[1], () -> Unit.nativeGetUnitType(id));
      near("factor of " + id, (Double) u[2], 1e-15 * (Double) u[2], () -> Unit.nativeGetUnitToBaseFactor(id));
      equal("name of " + id, u[3], () -> LinearUnit.nativeGetName(id));
      equal("plural of " + id, u[4], () -> AreaUnit.nativeGetPluralDisplayName(id));
      equal("abbreviation of " + id, u[5], () -> AngularUnit.nativeGetAbbreviation(id));
      equal("ID of " + id, id, () -> LinearUnit.nativeGetID(id));
      equal(id + " equals itself", true, () -> AreaUnit.nativeEquals(id, id));
    }
    equal("display name", "Meter", () -> AngularUnit.nativeGetDisplayName(9001));
    // The kinds answer for any ID: the linear class names an area unit.
    equal("LinearUnit name of an area ID", "Square_Kilometer", () -> LinearUnit.nativeGetName(109414));
    equal("metre and foot", false, () -> LinearUnit.nativeEquals(9001, 9002));
    equal("metre and radian (factor 1, other kind)", false, () -> AngularUnit.nativeEquals(9001, 9101));

    // Unknown IDs raise the engine's text and return the defaults.
    raises("unknown unit type", "peAreaUnit", () -> Unit.nativeGetUnitType(999999));
    raises("unknown unit factor", "peAreaUnit", () -> Unit.nativeGetUnitToBaseFactor(999999));
    raises("unknown unit name", "peAreaUnit", () -> LinearUnit.nativeGetName(999999));
    raises("unknown unit equals", "peAreaUnit", () -> AreaUnit.nativeEquals(9001, 999999));
    finish();
  }
}
