/*
 * Runs the public wrapper classes against the projection engine: objects from the factory or from
 * fromArgs, units, code changes, extents, coordinate computations and transformation lists. A
 * wrapper pointer is the engine object's own address, so there is no separate wrapper to keep
 * alive. Objects handed out by the factory, clone or fromArgs are released with Delete unless they
 * were passed on to a larger object, while parts reached through getters stay with their parent.
 * Tests also pin what null or unknown input gives: a null pointer, NaN, false or a status.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "projection/core/object_types.h"
#include "projection/factory/factory.h"
#include "projection/objects/object.h"
#include "projection/support/memory.h"
#include "projection/wrappers/pe_factory.h"
#include "projection/wrappers/pe_gtlist.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {
namespace {

using Test_support::wgs84_a;
using Test_support::wgs84_f;

// Copies the name into a std::string before the local buffer goes away; a null object gives an
// empty string.
std::string name_(PeObject* obj) {
  char buf[80] = "";
  return obj != nullptr ? obj->getName(buf) : "";
}

TEST(Pe_wrappers, objects_are_the_engine_objects) {
  PeProjcs* pcs = PeFactory::projcs(32633);
  ASSERT_NE(pcs, nullptr);
  void* engine = pcs;
  EXPECT_EQ(static_cast<PeObject*>(pcs)->getObj(), engine);
  EXPECT_EQ(PeProjcs::fromObjptr(engine), pcs);
  EXPECT_EQ(pcs->getType(), Projection::PE_TYPE_PROJCS);
  EXPECT_EQ(pcs->getCode(), 32633);
  EXPECT_EQ(name_(pcs), "WGS_1984_UTM_Zone_33N");
  EXPECT_EQ(pcs->getGeogcs()->getCode(), 4326);
  EXPECT_EQ(pcs->getUnit()->getUnitFactor(), 1.0);
  char text[Projection::PE_BUFFER_LEN];
  // Both calls write into the same buffer, so the first result is copied to a std::string.
  // Otherwise the check would compare the buffer with itself.
  EXPECT_EQ(std::string(pcs->toString(text)), Projection::pe_object_to_string_ext(engine, 0, text));
  EXPECT_STREQ(pcs->getAuth()->getName(text), "EPSG");
  EXPECT_EQ(pcs->getAuth()->getCode(), 32633);
  EXPECT_EQ(pcs->getAuth()->getAuth(), nullptr);

  // Equality: the same system by another road, never a null one.
  PeCoordsys* same = PeFactory::coordsys(32633);
  EXPECT_TRUE(pcs->isEqual(same));
  EXPECT_FALSE(pcs->isEqual(static_cast<PeProjcs*>(nullptr)));
  EXPECT_FALSE(pcs->isEqual(static_cast<PeCoordsys*>(nullptr)));
  PeProjcs* copy = pcs->clone();
  EXPECT_TRUE(copy->isEqualNoName(pcs));
  copy->Delete();
  same->Delete();

  // The parameters sit in the engine's slots.
  PeParameter** parameters = pcs->getParameters();
  // Slot 0 holds the false easting and slot 2 the central meridian. The array belongs to pcs and
  // must not be used after the Delete below.
  EXPECT_EQ(parameters[0]->getValue(), 500000.0);
  EXPECT_EQ(parameters[2]->getValue(), 15.0);
  EXPECT_EQ(static_cast<PeObject*>(pcs)->Delete(), 0);
}

TEST(Pe_wrappers, from_args) {
  PeSpheroid* spheroid = PeSpheroid::fromArgs("WGS_1984", wgs84_a, wgs84_f);
  PeDatum* datum = PeDatum::fromArgs("D_WGS_1984", spheroid);
  PePrimem* primem = PePrimem::fromArgs("Greenwich", 0.0);
  PeAngunit* degree = PeAngunit::fromArgs("Degree", PeDefs::PE_PI180);
  PeGeogcs* gcs = PeGeogcs::fromArgs("GCS_WGS_1984", datum, primem, degree);
  ASSERT_NE(gcs, nullptr);
  // A user-built object takes the code of the database's equal one.
  EXPECT_EQ(gcs->getCode(), -1);
  EXPECT_EQ(PeFactory::getCode(gcs), 4326);
  EXPECT_EQ(PeFactory::validateCodes(gcs), 0);

  PeParameter* parameters[16] = {};
  PeProjection* tm = PeProjection::fromArgs("Transverse_Mercator");
  ASSERT_NE(tm, nullptr);
  const struct {
    const char* name;
    double value;
  } values[] = {{"False_Easting", 500000.0},
                {"False_Northing", 0.0},
                {"Central_Meridian", 15.0},
                {"Scale_Factor", 0.9996},
                {"Latitude_Of_Origin", 0.0}};
  for (const auto& v : values) {
    PeParameter* p = PeParameter::fromArgs(v.name, v.value);
    ASSERT_NE(p, nullptr) << v.name;
    // The parameter itself knows its slot, so the order of the table doesn't matter, and slots
    // this projection doesn't use stay null.
    parameters[p->getIndex()] = p;
  }
  // A long name is cut with a warning only.
  const std::string long_name(100, 'x');
  PeProjcs* pcs = PeProjcs::fromArgs(long_name.c_str(), gcs, tm, parameters, PeLinunit::fromArgs("Meter", 1.0));
  ASSERT_NE(pcs, nullptr);
  // A name takes at most 80 characters with its ending zero, so 100 letters become 79.
  EXPECT_EQ(name_(pcs).size(), 79u);
  EXPECT_EQ(PeFactory::getCode(pcs), 0);  // no such name
  // The projected system took over gcs, tm, the parameters and the unit made in the call, so this
  // releases the whole tree.
  pcs->Delete();

  EXPECT_EQ(PeProjection::fromArgs("No_Such_Projection"), nullptr);
  PeMethod* method = PeMethod::fromArgs("Geocentric_Translation");
  ASSERT_NE(method, nullptr);
  method->Delete();
  EXPECT_EQ(PeMethod::fromArgs("No_Such_Method"), nullptr);
  EXPECT_EQ(PeGeogcs::fromArgs("x", nullptr, nullptr, nullptr), nullptr);
}

TEST(Pe_wrappers, units) {
  PeLinunit* foot = PeFactory::linunit(9002);
  PeLinunit* meter = PeFactory::linunit(9001);
  ASSERT_NE(foot, nullptr);
  // The factor turns a length in the first unit into the second: 1 foot is 0.3048 metre. A null
  // unit gives NaN, which needs isnan because NaN equals nothing, itself included.
  EXPECT_DOUBLE_EQ(PeLinunit::getLinunitConversionFactor(foot, meter), 0.3048);
  EXPECT_TRUE(std::isnan(PeLinunit::getLinunitConversionFactor(nullptr, meter)));
  EXPECT_TRUE(std::isnan(PeAngunit::getAngunitConversionFactor(nullptr, nullptr)));
  EXPECT_EQ(PeLinunit::getLinunitFactorFromCode(9001), 1.0);
  char text[80];
  EXPECT_STREQ(meter->getPlural(text), "Meters");
  EXPECT_STREQ(meter->getAbbr(text), "m");
  EXPECT_FALSE(meter->isEqual(static_cast<PeUnit*>(nullptr)));
  EXPECT_FALSE(meter->isEqual(static_cast<PeUnit*>(static_cast<PeObject*>(foot))));
  PeAreaunit* square = PeFactory::linunitToAreaunit(meter);
  ASSERT_NE(square, nullptr);
  // A linear unit's reference code names its matching area unit. Both conversions return new
  // objects, so square and back need their own Delete.
  EXPECT_EQ(meter->getRefcode(), square->getCode());
  PeLinunit* back = PeFactory::areaunitToLinunit(square);
  EXPECT_TRUE(back->isEqual(meter));
  for (PeObject* o : {static_cast<PeObject*>(foot), static_cast<PeObject*>(meter), static_cast<PeObject*>(square),
                      static_cast<PeObject*>(back)})
    o->Delete();
  PeUnit* degree = PeFactory::unit(9102);
  EXPECT_EQ(PeFactory::getType(degree), Projection::PE_TYPE_ANGUNIT);
  degree->Delete();
}

TEST(Pe_wrappers, factory_and_code_changes) {
  PeFactory::initialize(nullptr);
  // The engine is already initialized by the call above, or by an earlier test in the same
  // process, and a repeated call has to return non-zero.
  EXPECT_NE(PeFactory::initialize(nullptr), 0);
  EXPECT_GT(PeFactory::count(Projection::PE_TYPE_GEOGCS), 400);
  EXPECT_EQ(PeFactory::factoryByType(0, 4326), nullptr);  // several types own the code
  PeObject* wgs84 = PeFactory::fromName(Projection::PE_TYPE_GEOGCS, "WGS 84");
  EXPECT_EQ(PeFactory::getCode(wgs84), 4326);
  wgs84->Delete();

  PeFactoryCodechange old_code, new_code;
  EXPECT_EQ(old_code.getCode(), 0);
  EXPECT_STREQ(old_code.getAuthName(), "");
  // A result of 0 means a change was found and both outputs are filled; -1 means the code has
  // none, as for 4326 below.
  ASSERT_EQ(PeFactoryCodechange::queryChange(Projection::PE_TYPE_PROJCS, 102100, &old_code, &new_code), 0);
  EXPECT_EQ(old_code.getCode(), 102100);
  EXPECT_EQ(new_code.getCode(), 3857);
  EXPECT_STREQ(old_code.getAuthName(), "KALDO");
  EXPECT_EQ(PeFactoryCodechange::queryChangeForNew(Projection::PE_TYPE_GEOGCS, 4126, &old_code, &new_code), 0);
  EXPECT_EQ(new_code.getCode(), 4669);
  EXPECT_EQ(PeFactoryCodechange::queryChange(Projection::PE_TYPE_GEOGCS, 4326, &old_code, &new_code), -1);

  PeMetadata* md = PeFactory::metadata(Projection::PE_TYPE_GEOGCS, 4326);
  ASSERT_NE(md, nullptr);
  // The extent belongs to the metadata, so it has to be read before md is deleted.
  EXPECT_TRUE(md->getGCSExtent()->isWorld());
  md->Delete();
}

TEST(Pe_wrappers, extents) {
  PeGCSExtent world(-180, -90, 180, 90);
  EXPECT_EQ(world.getPrimem(), 0.0);
  EXPECT_EQ(world.getFactor(), PeDefs::PE_PI180);
  EXPECT_TRUE(world.isWorld());
  PeGCSExtent empty;
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_EQ(empty.extentAreaWGS84(), 0.0);
  const PeGCSExtent box(10, 20, 30, 40);
  // The box covers longitudes 10 to 30 and latitudes 20 to 40. The result is 0 outside, 4 inside,
  // 1 on an edge and 3 on a corner; (10, 30) touches just the west edge. For gcs_extent_inside an
  // edge point counts as inside.
  EXPECT_EQ(box.gcs_extent_relation(10, 30, 0, PeDefs::PE_PI180), 1);
  EXPECT_EQ(box.gcs_extent_relation(10, 20, 0, PeDefs::PE_PI180), 3);
  EXPECT_EQ(box.gcs_extent_relation(15, 30, 0, PeDefs::PE_PI180), 4);
  EXPECT_EQ(box.gcs_extent_relation(5, 30, 0, PeDefs::PE_PI180), 0);
  EXPECT_TRUE(box.gcs_extent_inside(10, 30, 0, PeDefs::PE_PI180));
  PeGCSExtent copy(&box);
  EXPECT_TRUE(copy.isEqual(&box));
  EXPECT_EQ(copy.setLLon(12)->getLLon(), 12.0);
}

TEST(Pe_wrappers, computations) {
  PeProjcs* pcs = PeFactory::projcs(32633);
  double xy[2] = {15.0, 45.0};
  // Direction 2 is neither forward nor inverse, so no point is converted and the input stays as it
  // was.
  EXPECT_EQ(PeCSTransformations::projGeog(pcs, 1, xy, 2), 0);
  EXPECT_EQ(xy[0], 15.0);
  EXPECT_EQ(PeCSTransformations::geogToProj(pcs, 1, xy), 1);
  // Longitude 15 is the central meridian of this system, where the easting equals the false
  // easting of 500000.
  EXPECT_NEAR(xy[0], 500000.0, 1e-6);
  EXPECT_EQ(PeCSTransformations::projToGeog(pcs, 1, xy), 1);
  EXPECT_NEAR(xy[1], 45.0, 1e-9);
  pcs->Delete();

  PeGeogtran* gt = PeFactory::geogtran(1188);
  ASSERT_NE(gt, nullptr);
  double a[2] = {-100.0, 40.0}, b[2] = {-100.0, 40.0};
  // Going from the second system to the first is direction 1 of the general call, so both results
  // must match exactly.
  EXPECT_EQ(PeGTTransformations::geog2ToGeog1(gt, 1, a, nullptr),
            PeGTTransformations::geogToGeog(gt, 1, b, nullptr, 1));
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
  gt->Delete();

  PeGeogcs* gcs = PeFactory::geogcs(4326);
  const double point[2] = {15.5, 45.5};
  char one[64], two[64];
  char* s1[1] = {one};
  char* s2[1] = {two};
  PeNotationMgrs::geog_to_mgrs(gcs, 1, point, 5, false, s1);
  PeNotationMgrs::geog_to_mgrs_extended(gcs, 1, point, 5, false, 0x100, s2);
  EXPECT_STREQ(one, two);
  gcs->Delete();

  PeDouble dist, az12, az21;
  PeLineType::geodesic_distance(PeDefs::PE_WGS84_A, PeDefs::PE_WGS84_E2, 0, 0, PeDefs::PE_PI180, 0, &dist, &az12,
                                &az21);
  // One degree along the equator is 6378137 * pi / 180 = 111319.49 metres.
  EXPECT_NEAR(dist.getValue(), 111319.49, 0.01);
  EXPECT_NEAR(PeMath::delta(PeDefs::PE_2PI + 0.5), 0.5, 1e-15);
}

TEST(Pe_wrappers, transformation_lists) {
  PeCoordsys* nad83 = PeFactory::coordsys(4269);
  PeCoordsys* wgs84 = PeFactory::coordsys(4326);
  PeGCSExtent kansas(-100.0, 38.0, -98.0, 39.0);
  PeInteger count(0);
  PeGTlistExtendedEntry* list = PeGTlistExtended::getGTlist(nad83, wgs84, 1, 0, &kansas, &count);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(count.getValue(), 4);
  EXPECT_EQ(list[0].getSteps(), 1);
  EXPECT_EQ(list[0].getIntersectMode(), 4);
  EXPECT_EQ(list[0].getEntries()[0].getGeogtran()->getCode(), 1188);
  // The count leaves out the closing entry, whose zero steps mark the end, so index 4 can still be
  // read after four results.
  EXPECT_EQ(list[4].getSteps(), 0);
  // The static Delete releases a whole list up to its closing entry; a single entry from find or
  // construct uses the member Delete.
  PeGTlistExtendedEntry::Delete(list);
  PeGTlistExtendedEntry* best = PeGTlistExtended::find(nad83, wgs84, 1, 0, &kansas);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->getAccuracy(), 4.0);
  best->Delete();

  // A transformation whose second system is `from` runs backward.
  PeGeogtran* gt = PeFactory::geogtran(1515);
  PeGeogtran* chain[] = {gt};
  PeGTlistExtendedEntry* entry = PeGTlistExtended::construct(wgs84, nad83, chain, 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->getEntries()[0].getDirection(), 1);
  EXPECT_EQ(entry->getPercent(), 100.0);
  double a[2] = {-99.0, 38.5}, b[2] = {-99.0, 38.5};
  // Forward through the entry means backward through gt, so the result must equal geog2ToGeog1.
  // The caller keeps gt, which is used again here and deleted separately from the entry.
  EXPECT_EQ(PeGTlistExtended::geogToGeog(entry, 1, a, nullptr, 0), 1);
  PeGTTransformations::geog2ToGeog1(gt, 1, b, nullptr);
  EXPECT_EQ(a[0], b[0]);
  EXPECT_EQ(a[1], b[1]);
  entry->Delete();
  gt->Delete();

  // A list of only its ending entry frees just the array.
  auto* empty = static_cast<PeGTlistExtendedEntry*>(Projection::pe_memalloc(sizeof(PeGTlistExtendedEntry)));
  *empty = PeGTlistExtendedEntry();
  // The array has to come from pe_memalloc, the engine's allocator, because Delete hands it back
  // to the engine; memory from new would not match.
  PeGTlistExtendedEntry::Delete(empty);
  nad83->Delete();
  wgs84->Delete();
}

}  // namespace
}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
