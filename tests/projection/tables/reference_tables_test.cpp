/*
 * Checks the built-in spheroid and unit tables and the functions that replace a nearly equal value
 * by the exact double of its table row. Validation looks at the name, where one is given, and at
 * the number; if they do not fit a row, the caller's value comes back unchanged.
 */
#include "projection/tables/reference_tables.h"

#include <gtest/gtest.h>

#include "projection/core/object_types.h"
#include "projection/support/strings.h"

namespace {

using namespace Kaldo_pelltide::Projection;

// A row with code 0 ends the table and is not counted, so no real unit may have that code.
int rows(const pe_unit_row_t* table) {
  int n = 0;
  while (table[n].code != 0) ++n;
  return n;
}

TEST(Reference_tables, sizes_and_order) {
  EXPECT_EQ(rows(pe_angunit_tbl), 11);
  EXPECT_EQ(rows(pe_linunit_tbl), 65);
  EXPECT_EQ(rows(pe_areaunit_tbl), 64);
  for (int i = 1; i < pe_spheroid_tbl_count; ++i) {
    // Strictly ascending, so two names equal under the loose comparison fail as well.
    EXPECT_LT(pe_strcmp_ci(pe_spheroid_tbl[i - 1].name, pe_spheroid_tbl[i].name), 0) << pe_spheroid_tbl[i].name;
  }
  // Square units are the squares of their linear units in double precision.
  for (const pe_unit_row_t* a = pe_areaunit_tbl; a->code; ++a) {
    if (std::string(a->name).rfind("Square_", 0) != 0) continue;
    const char* base = a->name + 7;
    const pe_unit_row_t* l = pe_linunit_tbl;
    while (l->code && std::string(l->name) != base) ++l;
    // When no name matches, l stops on the end row; this keeps its factor from being used.
    ASSERT_NE(l->code, 0) << a->name;
    EXPECT_EQ(a->factor, l->factor * l->factor) << a->name;
  }
}

TEST(Reference_tables, spheroid_validation_snaps_close_values) {
  struct Case {
    const char* name;
    double axis, flattening;
    const char* row;  // null: no row
    bool snapped;
  };
  // Both numbers must be close: an axis one metre off leaves the flattening untouched too, though
  // the row is still returned.
  const Case cases[] = {
      {"wgs 1984", 6378137.000000001, 1 / 298.2572236, "WGS_1984", true},
      {"WGS_1984", 6378138.0, 1 / 298.257223563, "WGS_1984", false},
      {"War_Office", 6378300.0, 1 / 296.0, "War_Office", true},
      {"Clarke_1866", 6378206.4, 1 / 294.97, "Clarke_1866", false},
      {"No_Such_Spheroid", 6378137.0, 0.003, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double axis = c.axis, flattening = c.flattening;
    const pe_spheroid_row_t* row = pe_spheroid_validate(c.name, &axis, &flattening);
    if (c.row == nullptr) {
      EXPECT_EQ(row, nullptr);
    } else {
      ASSERT_NE(row, nullptr);
      EXPECT_STREQ(row->name, c.row);
    }
    // row is read only for snapped cases, so the null row of the unknown name is not dereferenced.
    EXPECT_EQ(axis, c.snapped ? row->axis : c.axis);
    EXPECT_EQ(flattening, c.snapped ? row->flattening : c.flattening);
  }
  double axis = 6378137.000000001, flattening = 1 / 298.2572236;
  pe_spheroid_validate("wgs 1984", &axis, &flattening);
  // The loop above compares with the row itself; these literals also fix what the row holds.
  EXPECT_EQ(axis, 6378137.0);
  EXPECT_EQ(flattening, 0.0033528106647474805);
}

TEST(Reference_tables, unit_validation) {
  EXPECT_EQ(pe_linunit_validate(0.304800609601219, "Foot_US"), 0.30480060960121924);
  // The same number under another name does not snap, and 0.3048006096012 in the next call is
  // about 2e-14 off, too far even for its own name.
  EXPECT_EQ(pe_linunit_validate(0.304800609601219, "Foot"), 0.304800609601219);
  EXPECT_EQ(pe_linunit_validate(0.3048006096012, "Foot_US"), 0.3048006096012);
  EXPECT_EQ(pe_linunit_validate(0.9144, nullptr), 0.9144);
  EXPECT_EQ(pe_angunit_validate(0.0174532925199433, nullptr), 0.017453292519943295);
  EXPECT_EQ(pe_areaunit_validate(0.0929030400000001, "square foot"), 0.3048 * 0.3048);

  int type = 0;
  EXPECT_EQ(pe_anyunit_validate(0.0174532925199433, "Degree", &type), 0.017453292519943295);
  EXPECT_EQ(type, PE_TYPE_ANGUNIT);
  EXPECT_EQ(pe_anyunit_validate(1.0, "Meter", &type), 1.0);
  EXPECT_EQ(type, PE_TYPE_LINUNIT);
  EXPECT_EQ(pe_anyunit_validate(2.5, "Unlisted", &type), 2.5);
  EXPECT_EQ(type, PE_TYPE_UNIT);
  // Without a name 1.0 is not taken for a metre, and the type stays general.
  EXPECT_EQ(pe_anyunit_validate(1.0, nullptr, &type), 1.0);
  EXPECT_EQ(type, PE_TYPE_UNIT);
}

}  // namespace
