/*
 * Exercises geocentric coordinate systems made of a geographic system and a linear unit, first
 * through the constructors and then through WKT text. The constructor test hands parts of the
 * wrong kind to the checked constructor, then builds a valid object, copies it and compares. The
 * text test writes an object back to its own text and checks the error numbers for absent parts.
 * Ownership matters throughout: an object that was built frees its parts, while a refused call
 * leaves them with the caller.
 */
#include "projection/objects/geoxyzcs.h"

#include <gtest/gtest.h>

#include <string>

#include "projection/errors/errors.h"
#include "projection/objects/angunit.h"
#include "projection/objects/dispname.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "tests/projection/objects/wkt_samples.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

namespace ws = Wkt_samples;

TEST(Pe_geoxyzcs, creation_checks) {
  pe_err_t err;
  pe_geogcs_t* gcs = pe_geogcs_from_string(ws::wgs84_gcs.c_str());
  pe_projcs_t* pcs = pe_projcs_from_string(ws::utm33.c_str());
  pe_angunit_t* degree = pe_angunit_new("Degree", 0.0174532925199433);
  pe_linunit_t* metre = pe_linunit_new("Meter", 1);
  // The casts pass real objects of the wrong kind, so the refusal has to come from a check of the
  // object itself. A wrong unit gives 323 and a wrong geographic system 331.
  EXPECT_EQ(pe_geoxyzcs_new_errext("XYZ", gcs, reinterpret_cast<pe_linunit_t*>(degree), &err), nullptr);
  EXPECT_EQ(err.number, 323);
  EXPECT_EQ(pe_geoxyzcs_new_errext("XYZ", reinterpret_cast<pe_geogcs_t*>(pcs), metre, &err), nullptr);
  EXPECT_EQ(err.number, 331);
  // gcs and metre survive the two refused calls and are used again here. From now on xyz owns
  // them, which is why the end of the test deletes only pcs and degree.
  pe_geoxyzcs_t* xyz = pe_geoxyzcs_new_errext("XYZ", gcs, metre, &err);
  ASSERT_NE(xyz, nullptr);
  EXPECT_EQ(pe_geoxyzcs_dbid(xyz), 0);
  EXPECT_EQ(pe_object_dbid(xyz), 0);
  pe_geoxyzcs_t* copy = pe_geoxyzcs_clone(xyz);
  EXPECT_EQ(pe_geoxyzcs_eq(xyz, copy), 1);
  // Clones are passed because xyz already owns the originals, and sharing them would free them
  // twice.
  pe_geoxyzcs_t* prefixed = pe_geoxyzcs_new("GCS_XYZ", pe_geogcs_clone(gcs), pe_linunit_clone(metre));
  EXPECT_EQ(pe_geoxyzcs_eq(xyz, prefixed), 0);  // no prefix rule
  for (pe_geoxyzcs_t* x : {xyz, copy, prefixed}) pe_geoxyzcs_del(x);
  pe_projcs_del(pcs);
  pe_angunit_del(degree);
}

TEST(Pe_geoxyzcs, text_form) {
  const std::string text = "GEOXYZCS[\"WGS_1984_XYZ\"," + ws::wgs84_gcs + ",UNIT[\"Meter\",1.0]]";
  pe_err_t err;
  pe_geoxyzcs_t* xyz = pe_geoxyzcs_from_string_errext(text.c_str(), &err);
  ASSERT_NE(xyz, nullptr) << err.message;
  char buf[PE_BUFFER_LEN];
  EXPECT_EQ(pe_geoxyzcs_to_string(xyz, buf), text);
  // The generic reader picks the object type from the leading keyword and returns an untyped
  // pointer, so the generic compare and delete go with it.
  void* again = pe_object_from_string(buf);
  EXPECT_EQ(pe_object_eq(xyz, again), 1);
  pe_object_del(again);
  pe_geoxyzcs_del(xyz);

  // LINUNIT is accepted in place of UNIT, and a display name may follow the unit.
  pe_geoxyzcs_t* linunit = pe_geoxyzcs_from_string(
      ("GEOXYZCS[\"X\"," + ws::wgs84_gcs + ",LINUNIT[\"Meter\",1.0],DISPNAME[\"Earth centred\"]]").c_str());
  ASSERT_NE(linunit, nullptr);
  ASSERT_NE(pe_geoxyzcs_dispname(linunit), nullptr);
  // Setting a null display name removes the one that was read.
  pe_object_dispname_set(linunit, nullptr);
  EXPECT_EQ(pe_geoxyzcs_dispname(linunit), nullptr);
  pe_geoxyzcs_del(linunit);

  // With the unit left out the number is 438, and with the geographic system left out it is 433,
  // so a caller can tell which part is absent.
  EXPECT_EQ(pe_geoxyzcs_from_string_errext(("GEOXYZCS[\"X\"," + ws::wgs84_gcs + "]").c_str(), &err), nullptr);
  EXPECT_EQ(err.number, 438);
  EXPECT_EQ(pe_geoxyzcs_from_string_errext("GEOXYZCS[\"X\",UNIT[\"Meter\",1.0]]", &err), nullptr);
  EXPECT_EQ(err.number, 433);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
