/*
 * Checks how transformations between two coordinate systems are listed, ranked, built and applied,
 * using GoogleTest and the library's own stored definitions. Systems holds the coordinate systems
 * a test asks for until the test ends, while lists, entries and single transformations are freed
 * by hand with the delete call that fits each. A list is an array closed by a record with steps
 * equal to 0, and the helpers steps_of_ and describe_ walk it to that record. The count argument
 * works both ways: a positive value going in limits the list, 0 asks for everything, and the
 * number of entries comes back. That is why the tests set it again before each new extended call
 * that should be unlimited.
 */
#include "projection/factory/gtlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "projection/conversions/geog_geog.h"
#include "projection/core/object_types.h"
#include "projection/factory/codes.h"
#include "projection/factory/factory.h"
#include "projection/objects/angunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

// Radians in one degree (pi / 180), given as the last field of each extent so that its bounds read
// as degrees.
constexpr double kDegree = 0.0174532925199433;
const char* const kNad83 = "GCS_NAD_1983";
const char* const kWgs84 = "GCS_WGS_1984";

// Kansas: inside every transformation of the contiguous states.
const pe_gcs_extent_t kKansas = {-100.0, 38.0, -98.0, 39.0, 0.0, kDegree};
// Central England.
const pe_gcs_extent_t kEngland = {-2.0, 52.0, -1.0, 53.0, 0.0, kDegree};

// Returns a std::string rather than the library's pointer because the name is written into buf,
// which is gone once the function returns. A null object gives an empty name.
std::string gtlist_name_(const void* obj) {
  char buf[80] = "";
  return obj != nullptr ? pe_object_name(obj, buf) : "";
}

// The list's entries in order, as (steps, code of each step, direction of each).
struct Step_view {
  int code;
  // 0 runs the transformation as stored, 1 runs it backward.
  int direction;
  std::string from;  // the geographic CS the step starts from
  std::string to;
};

// Turns a list into plain values that stay valid after the list is deleted. A null list gives an
// empty vector, so loops over the result simply do not run. An entry with 0 steps reads as the end
// of the list, so the empty chain that pe_factory_gtlist_construct can return would give nothing
// here.
std::vector<std::vector<Step_view>> steps_of_(const pe_gtlist_extended_entry_t* list) {
  std::vector<std::vector<Step_view>> out;
  for (const auto* e = list; e != nullptr && e->steps != 0; ++e) {
    std::vector<Step_view> steps;
    for (int i = 0; i < e->steps; ++i) {
      const pe_geogtran_t* gt = e->entries[i].geogtran;
      const int d = e->entries[i].direction;
      const std::string g1 = gtlist_name_(pe_geogtran_geogcs1(gt)), g2 = gtlist_name_(pe_geogtran_geogcs2(gt));
      // The ends are swapped for a backward step, so from and to follow the direction of travel
      // and not the stored definition. Transformation 1515 is stored from NAD 1983 to WGS 1984;
      // with direction 1 it is recorded as from WGS 1984 to NAD 1983.
      steps.push_back({pe_object_code(gt), d, d == 0 ? g1 : g2, d == 0 ? g2 : g1});
    }
    out.push_back(steps);
  }
  return out;
}

// The list in one line, for failure messages.
std::string describe_(const pe_gtlist_extended_entry_t* list) {
  std::string out;
  for (const auto* e = list; e != nullptr && e->steps != 0; ++e) {
    out += "{mode " + std::to_string(e->intersect) + " acc " + std::to_string(e->accuracy) + " pct " +
           std::to_string(e->percent);
    for (int i = 0; i < e->steps; ++i) {
      // Each step prints as code/direction, so a single forward step with accuracy 4 reads like
      // "acc 4.000000 pct 100.000000 1188/0".
      out +=
          " " + std::to_string(pe_object_code(e->entries[i].geogtran)) + "/" + std::to_string(e->entries[i].direction);
    }
    out += "} ";
  }
  return out;
}

// Owns the coordinate systems of a test by code.
struct Systems {
  // Held as void* because a code may name a geographic or a projected system. Callers borrow the
  // pointers and must not delete them; each one is released in the destructor.
  std::vector<void*> objects;
  void* operator()(int code) {
    void* obj = pe_factory_coordsys(code);
    objects.push_back(obj);
    return obj;
  }
  ~Systems() {
    for (void* obj : objects) pe_object_del(obj);
  }
};

TEST(Pe_factory_gtlist, nad83_and_wgs84_over_kansas) {
  Systems cs;
  void* nad83 = cs(4269);
  void* wgs84 = cs(4326);
  ASSERT_NE(nad83, nullptr);
  ASSERT_NE(wgs84, nullptr);
  // Aleutian and Hawaiian transformations lie outside; the metre-accurate
  // ones sort before the two without an accuracy (999), those by code. The
  // engine's own WGS 1984 to NAD 1983 runs the other way.
  const int codes[] = {1188, 108190, 1308, 1515};
  // Swapping the two systems must leave the order of the codes alone and flip each direction.
  // 108190 is the one stored from WGS 1984 to NAD 1983, so it has direction 1 in the first case
  // and 0 in the second.
  const struct {
    void* from;
    void* to;
    int directions[4];
  } cases[] = {{nad83, wgs84, {0, 1, 0, 0}}, {wgs84, nad83, {1, 0, 1, 1}}};
  for (const auto& c : cases) {
    // Tells the two cases apart in failure output: 0 is NAD 1983 to WGS 1984, 1 the way back.
    SCOPED_TRACE(c.directions[0]);
    int count = 0;
    pe_gtlist_extended_entry_t* list = pe_factory_gtlist_extended(c.from, c.to, 1, 0, nullptr, &kKansas, &count);
    ASSERT_NE(list, nullptr);
    SCOPED_TRACE(describe_(list));
    ASSERT_EQ(count, 4);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(list[i].steps, 1);
      EXPECT_EQ(list[i].intersect, PE_GTLIST_INSIDE);
      EXPECT_NEAR(list[i].percent, 100.0, 1e-9);
      EXPECT_EQ(pe_object_code(list[i].entries[0].geogtran), codes[i]);
      EXPECT_EQ(list[i].entries[0].direction, c.directions[i]);
    }
    EXPECT_EQ(list[0].accuracy, 4.0);
    EXPECT_EQ(list[2].accuracy, 999.0);
    // The array holds count + 1 records, so index 4 is the ending one and may be read.
    EXPECT_EQ(list[4].steps, 0);
    pe_factory_gtlist_ext_del(list);
  }

  // A limit keeps the best entries; find gives the best one alone.
  int count = 2;
  pe_gtlist_extended_entry_t* list = pe_factory_gtlist_extended(nad83, wgs84, 1, 0, nullptr, &kKansas, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(pe_object_code(list[1].entries[0].geogtran), 108190);
  EXPECT_EQ(list[2].steps, 0);
  pe_factory_gtlist_ext_del(list);
  pe_gtlist_extended_entry_t* best = pe_factory_gtlist_find(nad83, wgs84, 1, 0, nullptr, &kKansas);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(pe_object_code(best->entries[0].geogtran), 1188);
  pe_gtlist_extended_entry_t* copy = pe_factory_gtlist_ext_clone(best);
  ASSERT_NE(copy, nullptr);
  // The clone is deep: it has its own transformation object, equal in content but at another
  // address. Both entries can therefore be deleted, each on its own.
  EXPECT_NE(copy->entries[0].geogtran, best->entries[0].geogtran);
  EXPECT_TRUE(pe_geogtran_eq(copy->entries[0].geogtran, best->entries[0].geogtran));
  // A single entry from find or clone goes to the entry delete, not to the list delete used above.
  EXPECT_EQ(pe_factory_gtlist_ext_entry_del(best), 0);
  EXPECT_EQ(pe_factory_gtlist_ext_entry_del(copy), 0);
}

TEST(Pe_factory_gtlist, partial_cover_needs_its_flag) {
  Systems cs;
  void* wgs84 = cs(4326);
  // The Aleutian transformation (172.42 to -164.84 east) covers a box across
  // the antimeridian in one piece, and a box from -179 to 179 east in two.
  const struct {
    // The first box runs 30 degrees, from 170 to 200 east, and holds the whole range 172.42 to
    // 195.16. The second runs 358 degrees the other way round and misses the strip from 179 to 181
    // east, so it meets the range at both ends: 172.42 to 179 and -179 to -164.84.
    pe_gcs_extent_t area;
    int mode;
  } cases[] = {{{170.0, 50.0, -160.0, 55.0, 0.0, kDegree}, PE_GTLIST_ONE_PIECE},
               {{-179.0, 50.0, 179.0, 55.0, 0.0, kDegree}, PE_GTLIST_TWO_PIECES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    int count = 0;
    pe_gtlist_extended_entry_t* list = pe_factory_gtlist_extended(nullptr, wgs84, 1, 0, nullptr, &c.area, &count);
    // Without the partial flag 1251 must be absent, even though other entries may be listed.
    // Reading steps[0] is fine because steps_of_ stops at the first entry without steps.
    for (const auto& steps : steps_of_(list)) EXPECT_NE(steps[0].code, 1251);
    pe_factory_gtlist_ext_del(list);

    count = 0;  // all entries
    list = pe_factory_gtlist_extended(nullptr, wgs84, 1, PE_GTLIST_OPTS_PARTIAL, nullptr, &c.area, &count);
    ASSERT_NE(list, nullptr);
    // Counts matches so that a missing entry and a duplicate both fail.
    int found = 0;
    for (int i = 0; i < count; ++i) {
      if (pe_object_code(list[i].entries[0].geogtran) != 1251) continue;
      ++found;
      EXPECT_EQ(list[i].intersect, c.mode);
      EXPECT_GT(list[i].percent, 0.0);
      EXPECT_LT(list[i].percent, 100.0);
    }
    EXPECT_EQ(found, 1);
    pe_factory_gtlist_ext_del(list);
  }
}

TEST(Pe_factory_gtlist, one_side_open) {
  Systems cs;
  void* nad83 = cs(4269);
  // From NAD 1983 to anything: each step leaves NAD 1983, forward or back.
  int count = 0;
  // Two steps are allowed, yet every entry must have one: with one side open, no chains are built.
  pe_gtlist_extended_entry_t* list = pe_factory_gtlist_extended(nad83, nullptr, 2, 0, nullptr, &kKansas, &count);
  ASSERT_NE(list, nullptr);
  std::set<int> directions;
  for (const auto& steps : steps_of_(list)) {
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].from, kNad83);
    directions.insert(steps[0].direction);
  }
  // Requires that both directions turned up, which the loop alone would not show.
  EXPECT_EQ(directions, (std::set<int>{0, 1}));
  pe_factory_gtlist_ext_del(list);

  // To NAD 1983 from anything: only transformations ending there, forward.
  count = 0;
  list = pe_factory_gtlist_extended(nullptr, nad83, 2, 0, nullptr, &kKansas, &count);
  ASSERT_NE(list, nullptr);
  for (const auto& steps : steps_of_(list)) {
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].to, kNad83);
    // Unlike the open end above, an open start does not bring in transformations that would have
    // to run backward.
    EXPECT_EQ(steps[0].direction, 0);
  }
  pe_factory_gtlist_ext_del(list);
}

TEST(Pe_factory_gtlist, two_steps_through_wgs84) {
  Systems cs;
  void* ed50 = cs(4230);
  void* osgb36 = cs(4277);
  int count = 0;
  pe_gtlist_extended_entry_t* list = pe_factory_gtlist_extended(ed50, osgb36, 2, 0, nullptr, &kEngland, &count);
  ASSERT_NE(list, nullptr);
  // Direct entries and chains are counted apart, so the checks inside the loop cannot pass merely
  // because one kind is missing.
  int one = 0, two = 0;
  for (const auto& steps : steps_of_(list)) {
    if (steps.size() == 1) {
      ++one;
      EXPECT_EQ(steps[0].code, 1315);  // stored from OSGB 1936 to ED 1950
      EXPECT_EQ(steps[0].direction, 1);
      continue;
    }
    ++two;
    EXPECT_EQ(steps[0].from, "GCS_ED_1950");
    EXPECT_EQ(steps[0].to, kWgs84);
    EXPECT_EQ(steps[1].from, kWgs84);
    EXPECT_EQ(steps[1].to, "GCS_OSGB36");
    // Both transformations are stored towards WGS 1984, so the chain runs the first forward to
    // reach it and the second backward to leave it.
    EXPECT_EQ(steps[0].direction, 0);
    EXPECT_EQ(steps[1].direction, 1);
  }
  EXPECT_EQ(one, 1);
  EXPECT_GT(two, 0);
  for (int i = 0; i < count; ++i) {
    if (list[i].steps == 2) {
      double sum = 0.0;
      for (int k = 0; k < 2; ++k) {
        pe_metadata_t* md = pe_factory_metadata(PE_TYPE_GEOGTRAN, pe_object_code(list[i].entries[k].geogtran));
        // The accuracy of a chain is the sum of its steps' accuracies, looked up again here by
        // code. The sum is compared exactly, so it must be added up in a way that gives the same
        // double.
        sum += pe_metadata_accuracy(md);
        pe_metadata_del(md);
      }
      EXPECT_EQ(list[i].accuracy, sum);
    }
    if (i > 0) {
      // Sort order when an area is given: higher intersect value first, then smaller accuracy
      // value within the same mode.
      EXPECT_GE(list[i - 1].intersect, list[i].intersect);
      if (list[i - 1].intersect == list[i].intersect) {
        EXPECT_LE(list[i - 1].accuracy, list[i].accuracy);
      }
    }
  }
  pe_factory_gtlist_ext_del(list);

  // One step only: the direct transformation.
  count = 0;
  list = pe_factory_gtlist_extended(ed50, osgb36, 1, 0, nullptr, &kEngland, &count);
  // Lowering the step limit from 2 to 1 removes the chains and leaves the one direct entry counted
  // above.
  ASSERT_EQ(count, 1);
  pe_factory_gtlist_ext_del(list);
}

TEST(Pe_factory_gtlist, no_path) {
  Systems cs;
  // Europe and North America: no direct transformation, and the chains
  // through WGS 1984 join transformations whose areas are apart.
  const struct {
    void* from;
    void* to;
    int steps;
  } cases[] = {{cs(4230), cs(4269), 1}, {cs(4230), cs(4269), 2}, {cs(4277), cs(4269), 2}};
  for (const auto& c : cases) {
    // Starts at 7 so that the 0 checked below must have been written by the call, even though it
    // returns null.
    int count = 7;
    EXPECT_EQ(pe_factory_gtlist_extended(c.from, c.to, c.steps, 0, nullptr, nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pe_factory_gtlist_find(c.from, c.to, c.steps, 0, nullptr, nullptr), nullptr);
  }
  // A system of another type gives nothing.
  pe_datum_t* datum = pe_factory_datum(6326);
  int count = 0;
  EXPECT_EQ(pe_factory_gtlist_extended(datum, cs(4269), 1, 0, nullptr, nullptr, &count), nullptr);
  pe_datum_del(datum);
}

TEST(Pe_factory_gtlist, same_geographic_system) {
  Systems cs;
  void* wgs84 = cs(4326);
  void* utm = cs(32633);
  int count = 5;
  // 32633 counts by its geographic system, which is WGS 1984 as well. No transformation is needed,
  // so the plain call returns null and sets count to 0, the same answer as when there is no path.
  EXPECT_EQ(pe_factory_gtlist_extended(wgs84, utm, 2, 0, nullptr, nullptr, &count), nullptr);
  EXPECT_EQ(count, 0);
  // With the null-transformation flag the same request gives one placeholder step instead, so a
  // caller can tell "nothing to do" from "no path". The count is 0 from the call before, so no
  // limit applies.
  pe_gtlist_extended_entry_t* list =
      pe_factory_gtlist_extended(wgs84, utm, 2, PE_GTLIST_OPTS_NULL_GT, nullptr, nullptr, &count);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(list[0].steps, 1);
  EXPECT_EQ(list[0].intersect, PE_GTLIST_INSIDE);
  EXPECT_EQ(list[0].percent, 100.0);
  EXPECT_EQ(list[0].accuracy, 0.0);
  EXPECT_EQ(gtlist_name_(list[0].entries[0].geogtran), "null-gt");
  EXPECT_EQ(pe_object_code(pe_geogtran_method(list[0].entries[0].geogtran)), 109600);
  EXPECT_EQ(list[1].steps, 0);
  pe_factory_gtlist_ext_del(list);
}

// A directory of transformation files, one in a subdirectory behind a
// 22-byte header, and one file of another extension.
struct Gtf_directory {
  std::string root;
  Gtf_directory() {
    // Must be a writable array, because mkdtemp replaces the X characters in place.
    char name[] = "/tmp/pe_gtlist_test_XXXXXX";
    root = ::mkdtemp(name);
    ::mkdir((root + "/sub").c_str(), 0700);
    // All three files carry the text of stored transformation 1515, so they differ just in place,
    // header and extension.
    pe_geogtran_t* gt = pe_factory_geogtran(1515);
    char text[4096] = "";
    pe_geogtran_to_string_ext(gt, 0, text);
    pe_geogtran_del(gt);
    write_("/a.gtf", text);
    // The header is 21 characters plus the bar, which makes 22 bytes. The upper-case extension
    // checks that case does not matter, and the subdirectory must exist by now because fopen does
    // not create it.
    write_("/sub/b.GTF", std::string("header of 22 bytes ..") + "|" + text);
    // The content is as valid as in the other two, so the extension alone has to keep this file
    // out of the list.
    write_("/c.txt", text);
  }
  // The file argument starts with a slash because it is appended to root as it is.
  void write_(const std::string& file, const std::string& text) const {
    FILE* f = std::fopen((root + file).c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  ~Gtf_directory() { std::system(("rm -rf '" + root + "'").c_str()); }
};

TEST(Pe_factory_gtlist, transformation_files) {
  Systems cs;
  Gtf_directory dir;
  int count = 0;
  pe_gtlist_extended_entry_t* list =
      pe_factory_gtlist_extended(cs(4269), cs(4326), 1, 0, dir.root.c_str(), &kKansas, &count);
  ASSERT_NE(list, nullptr);
  // The four stored ones first, then the two file copies without extent.
  ASSERT_EQ(count, 6);
  for (int i = 4; i < 6; ++i) {
    EXPECT_EQ(list[i].intersect, PE_GTLIST_NO_EXTENT);
    EXPECT_EQ(list[i].accuracy, 999.0);
    EXPECT_EQ(gtlist_name_(list[i].entries[0].geogtran), "NAD_1983_To_WGS_1984_5");
  }
  pe_factory_gtlist_ext_del(list);

  // Without an area, entries without extent sort first.
  count = 0;
  list = pe_factory_gtlist_extended(cs(4269), cs(4326), 2, PE_GTLIST_OPTS_PARTIAL, dir.root.c_str(), nullptr, &count);
  ASSERT_NE(list, nullptr);
  ASSERT_GT(count, 2);
  EXPECT_EQ(list[0].intersect, PE_GTLIST_NO_EXTENT);
  EXPECT_EQ(list[1].intersect, PE_GTLIST_NO_EXTENT);
  // The third entry must have an extent, so exactly the two file copies stand in front.
  EXPECT_NE(list[2].intersect, PE_GTLIST_NO_EXTENT);
  pe_factory_gtlist_ext_del(list);
}

TEST(Pe_factory_gtlist, fixed_records) {
  Systems cs;
  // ETRS 1989 to anything: one transformation covers all of its area.
  int count = -1;
  pe_gtlist_t* records = pe_factory_gtlist(cs(4258), nullptr, 1, &count);
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(count, 1);
  // Refers into the records array, so it must not be used after the delete below.
  const pe_gtlist_t& r = records[0];
  EXPECT_EQ(r.steps, 1);
  EXPECT_EQ(r.direction1, 0);
  // With one step the second half of the record is filled with fixed markers: direction -1, code
  // 0, an empty name and a null transformation.
  EXPECT_EQ(r.direction2, -1);
  EXPECT_EQ(r.code1, 1149);
  EXPECT_EQ(r.code2, 0);
  EXPECT_EQ(r.name1, gtlist_name_(r.geogtran1));
  EXPECT_STREQ(r.name2, "");
  EXPECT_EQ(r.geogtran2, nullptr);
  EXPECT_EQ(records[1].steps, 0);
  EXPECT_EQ(pe_factory_gtlist_del(records), 0);

  // No path still gives the ending record; the count is required.
  records = pe_factory_gtlist(cs(4230), cs(4269), 2, &count);
  ASSERT_NE(records, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(records[0].steps, 0);
  pe_factory_gtlist_del(records);
  EXPECT_EQ(pe_factory_gtlist(cs(4258), nullptr, 1, nullptr), nullptr);
}

TEST(Pe_factory_gtlist, construct_and_apply) {
  Systems cs;
  void* wgs84 = cs(4326);
  void* nad83 = cs(4269);
  void* ed50 = cs(4230);
  void* osgb36 = cs(4277);
  pe_geogtran_t* nad83_wgs84 = pe_factory_geogtran(1515);
  pe_geogtran_t* ed50_wgs84 = pe_factory_geogtran(1133);
  pe_geogtran_t* osgb36_wgs84 = pe_factory_geogtran(1195);
  ASSERT_NE(nad83_wgs84, nullptr);
  ASSERT_NE(ed50_wgs84, nullptr);
  ASSERT_NE(osgb36_wgs84, nullptr);

  // One step found backward; applied it runs the transformation backward,
  // and the entry's own direction 1 forward again.
  pe_geogtran_t* one[] = {nad83_wgs84};
  // No direction is passed in. It is worked out from the ends: 1515 starts at NAD 1983, which is
  // the target here, so the step gets direction 1.
  pe_gtlist_extended_entry_t* entry = pe_factory_gtlist_construct(wgs84, nad83, one, 1);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->steps, 1);
  EXPECT_EQ(entry->entries[0].direction, 1);
  EXPECT_EQ(entry->intersect, PE_GTLIST_INSIDE);
  EXPECT_EQ(entry->percent, 100.0);
  // The entry holds its own copy, so it and the original are deleted separately.
  EXPECT_NE(entry->entries[0].geogtran, nad83_wgs84);
  double point[1][2] = {{-99.0, 38.5}};
  double expected[2] = {-99.0, 38.5};
  pe_geog_to_geog(nad83_wgs84, 1, expected, nullptr, 1);
  EXPECT_EQ(pe_factory_gtlist_geog_to_geog(entry, 1, point, nullptr, 0), 1);
  EXPECT_DOUBLE_EQ(point[0][0], expected[0]);
  EXPECT_DOUBLE_EQ(point[0][1], expected[1]);
  // Shows that the point really moved; otherwise the two comparisons above would also pass if
  // neither call did anything.
  EXPECT_NE(point[0][0], -99.0);
  // The last argument reverses the whole entry. Reversing a step of direction 1 runs it forward,
  // which brings the point back to its start within 1e-9 degrees.
  pe_factory_gtlist_geog_to_geog(entry, 1, point, nullptr, 1);
  EXPECT_NEAR(point[0][0], -99.0, 1e-9);
  EXPECT_NEAR(point[0][1], 38.5, 1e-9);
  pe_factory_gtlist_ext_entry_del(entry);

  // Two steps through WGS 1984 give the two transformations in turn.
  pe_geogtran_t* two[] = {ed50_wgs84, osgb36_wgs84};
  entry = pe_factory_gtlist_construct(ed50, osgb36, two, 2);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->entries[0].direction, 0);
  EXPECT_EQ(entry->entries[1].direction, 1);
  double uk[1][2] = {{-1.5, 52.5}};
  double manual[2] = {-1.5, 52.5};
  // The same two steps by hand, each with the direction expected in the entry. The order matters,
  // since the second starts from the WGS 1984 point left by the first.
  pe_geog_to_geog(ed50_wgs84, 1, manual, nullptr, 0);
  pe_geog_to_geog(osgb36_wgs84, 1, manual, nullptr, 1);
  pe_factory_gtlist_geog_to_geog(entry, 1, uk, nullptr, 0);
  EXPECT_DOUBLE_EQ(uk[0][0], manual[0]);
  EXPECT_DOUBLE_EQ(uk[0][1], manual[1]);
  pe_factory_gtlist_ext_entry_del(entry);

  // The same chain with the middle system in grads: the points are rescaled
  // between the steps.
  pe_geogcs_t* osgb36_gcs = pe_factory_geogcs(4277);
  pe_geogcs_t* wgs84_gcs = pe_factory_geogcs(4326);
  pe_angunit_t* grad = pe_factory_angunit(9105);
  ASSERT_NE(grad, nullptr);
  // These pointers still belong to osgb36_wgs84. The new transformation is given clones, since
  // both transformations are deleted later, and empty slots stay null so that every parameter
  // keeps its position.
  pe_parameter_t* borrowed[16];
  pe_geogtran_parameters(osgb36_wgs84, borrowed);
  pe_parameter_t* parameters[16] = {};
  for (int i = 0; i < 16; ++i) parameters[i] = borrowed[i] != nullptr ? pe_parameter_clone(borrowed[i]) : nullptr;
  pe_geogtran_t* to_grads = pe_geogtran_new("OSGB36_To_WGS_1984_grads", pe_geogcs_clone(osgb36_gcs),
                                            pe_geogcs_clone_alterunits(wgs84_gcs, grad),
                                            pe_method_clone(pe_geogtran_method(osgb36_wgs84)), parameters);
  ASSERT_NE(to_grads, nullptr);
  // WGS 1984 is in degrees where the first step ends and in grads where the second begins. A
  // latitude near 52.5 degrees must become about 58.33 grads; passed on unchanged, it would be
  // read as 47.25 degrees.
  pe_gtlist_extended_gts_t steps[2] = {{ed50_wgs84, 0}, {to_grads, 1}};
  // Built on the stack and pointing at the local steps array, so it must not go to the entry
  // delete.
  const pe_gtlist_extended_entry_t mixed = {2, PE_GTLIST_INSIDE, 100.0, 0.0, steps};
  double again[1][2] = {{-1.5, 52.5}};
  pe_factory_gtlist_geog_to_geog(&mixed, 1, again, nullptr, 0);
  // The result must match the all-degree chain. The tolerance is wider than EXPECT_DOUBLE_EQ
  // allows because the unit conversion adds rounding.
  EXPECT_NEAR(again[0][0], manual[0], 1e-12);
  EXPECT_NEAR(again[0][1], manual[1], 1e-12);
  pe_geogtran_del(to_grads);
  pe_angunit_del(grad);
  pe_geogcs_del(osgb36_gcs);
  pe_geogcs_del(wgs84_gcs);

  // Chains that do not connect the two systems; an empty chain between equal ones.
  pe_geogtran_t* reversed[] = {osgb36_wgs84, ed50_wgs84};
  // Here the first step joins OSGB 1936 and WGS 1984, so it cannot start from ED 1950 in either
  // direction. In the next call the chain starts correctly but ends at OSGB 1936 instead of WGS
  // 1984.
  EXPECT_EQ(pe_factory_gtlist_construct(ed50, osgb36, reversed, 2), nullptr);
  EXPECT_EQ(pe_factory_gtlist_construct(ed50, wgs84, two, 2), nullptr);
  EXPECT_EQ(pe_factory_gtlist_construct(ed50, nullptr, two, 2), nullptr);
  EXPECT_EQ(pe_factory_gtlist_construct(ed50, osgb36, nullptr, 2), nullptr);
  EXPECT_EQ(pe_factory_gtlist_construct(ed50, osgb36, two, 0), nullptr);
  // Zero steps are accepted here because both systems share WGS 1984, while the call above fails
  // for two different ones.
  entry = pe_factory_gtlist_construct(wgs84, cs(32633), two, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->steps, 0);
  // Applying an entry returns 1 for the one-step entry above, 0 for this empty chain and -1 for a
  // null entry.
  EXPECT_EQ(pe_factory_gtlist_geog_to_geog(entry, 1, uk, nullptr, 0), 0);
  pe_factory_gtlist_ext_entry_del(entry);

  EXPECT_EQ(pe_factory_gtlist_geog_to_geog(nullptr, 1, uk, nullptr, 0), -1);
  pe_geogtran_del(nad83_wgs84);
  pe_geogtran_del(ed50_wgs84);
  pe_geogtran_del(osgb36_wgs84);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
