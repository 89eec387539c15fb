// The geometry storage over the storages the independent test-locator writer
// makes (points, world-wide polylines near the antimeridian, polygons with z
// and m, null blocks): every record read back in several orders against the
// writer's model, the point query against a brute force over the model, and
// the item's header faults.
#include "geocoding/store/geometry_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_value.h"
#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compound_file_input_stream.h"
#include "geocoding/store/stream_factory.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/core/vertex_description.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "memory_input_stream.h"
#include "test_locators.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Common::JSON_array;
using Common::JSON_object;
using Common::JSON_value;

// The returned reference outlives the shared pointers made on the way to it, so it relies on the
// static document, which owns the node until the process ends.
const JSON_object& model_(const std::string& entry) {
  static const JSON_object manifest = [] {
    std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    return JSON_object(text.str());
  }();
  return *manifest.get_JSON_object("geometry.lox")->get_JSON_object("storages")->get_JSON_object(entry);
}

// Copies the whole entry into memory so that the damage tests can overwrite single header bytes
// before the storage is opened.
std::string geometry_storage_entry_bytes_(const std::string& entry) {
  auto storage = Stream_factory::open_stream_factory(std::string(PELLTIDE_TEST_LOCATORS) + "/geometry.lox");
  auto stream = storage->open_file(entry);
  std::string out;
  char buffer[4096];
  for (int got; (got = stream->read(buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
  return out;
}

// The header holds a position in this list, not an id: position 0 stands for 10 and 2 for 12,
// while 3 is the first position to be refused.
const std::vector<unsigned> geometry_storage_field_ids_{10, 11, 12};

// Header checks run inside initialize, so the tests of damaged items expect their exceptions from
// this call. Callers pass temporaries and read the storage afterwards, so the stream has to keep
// the bytes itself.
std::unique_ptr<Geometry_storage_impl> geometry_storage_open_(const std::string& bytes) {
  auto storage = std::make_unique<Geometry_storage_impl>();
  storage->initialize(Test_support::bit_stream_over(bytes), geometry_storage_field_ids_);
  return storage;
}

// The writer's data for one storage. Coordinates stay grid integers, which compare exactly; the
// real value is origin + integer * resolution. The json member is a reference into the static
// manifest, so a Model owns no copy of it.
struct Model {
  explicit Model(const std::string& entry) : json(model_(entry)) {
    records = json.get_JSON_array("records");
    resolution = json.get_double("resolution");
    origin_x = json.get_JSON_array("origin")->get_double(0);
    origin_y = json.get_JSON_array("origin")->get_double(1);
    offset_x = json.get_JSON_array("offset")->get_int64(0);
    offset_y = json.get_JSON_array("offset")->get_int64(1);
  }
  // Tells a null record from one with an empty list. parts() returns nothing for both, but
  // near_by_model_ has to skip only the null ones.
  bool is_null(unsigned r) const { return records->get_JSON_value(r)->get_value_type() == JSON_value::value_null; }
  // The record's points, part by part, as grid integers.
  std::vector<std::vector<std::pair<long long, long long>>> parts(const JSON_array& list, unsigned r) const {
    std::vector<std::vector<std::pair<long long, long long>>> out;
    if (list.get_JSON_value(r)->get_value_type() == JSON_value::value_null) return out;
    auto record = list.get_JSON_array(r);
    for (unsigned p = 0; p < record->size(); ++p) {
      auto part = record->get_JSON_array(p);
      // Added before its points are read, so a part without points still takes its place in the
      // result.
      out.emplace_back();
      for (unsigned i = 0; i < part->size(); ++i)
        out.back().emplace_back(part->get_JSON_array(i)->get_int64(0), part->get_JSON_array(i)->get_int64(1));
    }
    return out;
  }
  const JSON_object& json;
  std::shared_ptr<JSON_array> records;
  double resolution, origin_x, origin_y;
  // Shift between grid cells counted from 0 and the model's integers: cell g is integer g -
  // offset. With an offset of 100 and a resolution of 0.5, cell 0 lies 50 below the origin.
  long long offset_x, offset_y;
};

// Record r of the storage against the model: kind, parts, every vertex.
void expect_record_(Geometry_storage& storage, const Model& model, unsigned r) {
  SCOPED_TRACE("record " + std::to_string(r));
  auto parts = model.parts(*model.records, r);
  std::vector<std::pair<long long, long long>> points;
  for (auto& part : parts) points.insert(points.end(), part.begin(), part.end());
  // Pairs of z and m, flattened like the points, so that one index serves both lists; this needs
  // the manifest to split both into the same parts.
  std::vector<std::pair<long long, long long>> zm;
  bool has_z = model.json.has_pair("has_z");
  if (has_z) {
    for (auto& part : model.parts(*model.json.get_JSON_array("zm"), r)) zm.insert(zm.end(), part.begin(), part.end());
  }
  auto x_of = [&](long long v) { return model.origin_x + double(v) * model.resolution; };
  auto y_of = [&](long long v) { return model.origin_y + double(v) * model.resolution; };
  auto z_of = [&](long long v) {
    return model.json.get_JSON_array("zm_origin")->get_double(0) +
           double(v) * model.json.get_JSON_array("zm_resolution")->get_double(0);
  };
  auto m_of = [&](long long v) {
    return model.json.get_JSON_array("zm_origin")->get_double(1) +
           double(v) * model.json.get_JSON_array("zm_resolution")->get_double(1);
  };
  std::unique_ptr<Geometry::Geometry> g = storage.get_geometry(r);
  ASSERT_NE(g, nullptr);
  // A null record and one without points look the same to the caller: an empty point geometry, not
  // a null pointer.
  if (points.empty()) {
    ASSERT_EQ(g->get_geometry_type(), Geometry::Geometry::point);
    EXPECT_TRUE(g->is_empty());
    return;
  }
  // One point in all comes back as a point even from a storage of lines or polygons, so the type
  // depends on the record and not only on the storage.
  if (points.size() == 1) {
    ASSERT_EQ(g->get_geometry_type(), Geometry::Geometry::point);
    auto& p = static_cast<Geometry::Point&>(*g);
    EXPECT_DOUBLE_EQ(p.get_xy().x, x_of(points[0].first));
    EXPECT_DOUBLE_EQ(p.get_xy().y, y_of(points[0].second));
    if (has_z) {
      EXPECT_DOUBLE_EQ(p.get_z(), z_of(zm[0].first));
      EXPECT_DOUBLE_EQ(p.get_m(), m_of(zm[0].second));
    }
    return;
  }
  ASSERT_EQ(g->get_geometry_type(),
            model.json.has_pair("polygons") ? Geometry::Geometry::polygon : Geometry::Geometry::polyline);
  auto& path = static_cast<Geometry::Multi_path&>(*g);
  // A part of one point makes no path of its own: the geometry keeps no
  // one-vertex paths.
  std::vector<std::size_t> kept;
  std::size_t first = 0;
  int paths = 0;
  // Collects which of the flattened points survive. Parts of 3, 1 and 2 points give kept = 0, 1,
  // 2, 4, 5, two paths starting at 0 and 3, and five vertices. If all parts have one point, a
  // geometry with no paths is expected.
  for (auto& part : parts) {
    if (part.size() >= 2) {
      EXPECT_EQ(path.get_path_start(paths), static_cast<int>(kept.size()));
      ++paths;
      for (std::size_t i = 0; i < part.size(); ++i) kept.push_back(first + i);
    }
    // Moves on for dropped parts too; otherwise the later indexes would point at the wrong entries
    // of points and zm.
    first += part.size();
  }
  ASSERT_EQ(path.get_path_count(), paths);
  ASSERT_EQ(path.get_point_count(), static_cast<int>(kept.size()));
  // k counts vertices of the geometry read, i the same vertex in the model; they drift apart after
  // a dropped part.
  for (std::size_t k = 0; k < kept.size(); ++k) {
    std::size_t i = kept[k];
    Geometry::Point_2D xy = path.get_xy(static_cast<int>(k));
    EXPECT_DOUBLE_EQ(xy.x, x_of(points[i].first)) << i;
    EXPECT_DOUBLE_EQ(xy.y, y_of(points[i].second)) << i;
    if (has_z) {
      EXPECT_DOUBLE_EQ(path.get_attribute_as_dbl(Geometry::Vertex_description::z, static_cast<int>(k), 0),
                       z_of(zm[i].first));
      EXPECT_DOUBLE_EQ(path.get_attribute_as_dbl(Geometry::Vertex_description::m, static_cast<int>(k), 0),
                       m_of(zm[i].second));
    }
  }
}

// One storage serves all passes of an entry, so later passes meet the cache and the decoding state
// the earlier ones left. The scattered pass steps by 677 modulo n: for n = 1000 it goes 0, 677,
// 354, 31. As 677 is prime, it reaches each record once unless n is a multiple of 677.
TEST(Geometry_storage, every_record_in_order_backwards_and_scattered) {
  for (const std::string entry : {"points.SHS", "lines.shs", "zm.shs", "all_null.shs"}) {
    SCOPED_TRACE(entry);
    Model model(entry);
    auto storage = geometry_storage_open_(geometry_storage_entry_bytes_(entry));
    unsigned n = model.records->size();
    ASSERT_EQ(storage->count(), n);
    EXPECT_EQ(storage->get_field(), geometry_storage_field_ids_[static_cast<unsigned>(model.json.get_int64("field_position"))]);
    for (unsigned r = 0; r < n; ++r) expect_record_(*storage, model, r);
    for (unsigned r = n; r-- > 0;) expect_record_(*storage, model, r);
    // Strides that jump between more blocks than the cache holds, and back
    // into a block already partly decoded.
    for (unsigned r = 0, k = 0; k < n; ++k, r = (r + 677) % n) expect_record_(*storage, model, r);
    // EXPECT_THROW checks only the type, so the inner handler compares the message and then throws
    // the exception on. Index n is the first one past the end.
    EXPECT_THROW(
        {
          try {
            storage->get_geometry(n);
          } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Geometry index is out of range");
            throw;
          }
        },
        std::out_of_range);
    EXPECT_THROW(storage->is_geometry_intersects(n, Geometry::Envelope(0, 0, 1, 1)), std::out_of_range);
  }
}

TEST(Geometry_storage, a_block_decoded_in_part_continues_where_it_stopped) {
  Model model("zm.shs");
  auto storage = geometry_storage_open_(geometry_storage_entry_bytes_("zm.shs"));
  // The order goes back and forth on purpose: where these records share a block, 2 lies before the
  // point reached for 5, and 7 makes decoding go on from there. With this entry z and m have to
  // continue correctly as well as x and y.
  for (unsigned r : {5u, 2u, 7u, 20u, 3u, 15u, 16u, 0u}) expect_record_(*storage, model, r);
}

TEST(Geometry_storage, envelope_reference_and_memory) {
  struct Case {
    const char* entry;
    int reference_type;  // 1 geographic; otherwise local
  } cases[] = {{"points.SHS", -1}, {"lines.shs", 1}, {"zm.shs", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Model model(c.entry);
    auto storage = geometry_storage_open_(geometry_storage_entry_bytes_(c.entry));
    ASSERT_NE(storage->get_spatial_reference(), nullptr);
    // Only 1 is compared as a number. The -1 in the table is never compared with the storage's
    // type; it leads to the type of a freshly made local reference instead.
    if (c.reference_type == 1) {
      EXPECT_EQ(storage->get_spatial_reference()->get_coordinate_system_type(), 1);
    } else {
      EXPECT_EQ(storage->get_spatial_reference()->get_coordinate_system_type(),
                Geometry::Spatial_reference::create_local()->get_coordinate_system_type());
    }
    Geometry::Envelope_2D e;
    storage->get_envelope()->query_envelope(e);
    double gx = double(model.json.get_JSON_array("grid_max")->get_int64(0));
    double gy = double(model.json.get_JSON_array("grid_max")->get_int64(1));
    // The envelope spans the whole grid and not just the records. With origin 10, offset 100,
    // resolution 0.5 and a grid maximum of 300, xmin is 10 - 50 = -40 and xmax is (300 - 100) *
    // 0.5 + 10 = 110.
    EXPECT_DOUBLE_EQ(e.xmin, model.origin_x - double(model.offset_x) * model.resolution);
    EXPECT_DOUBLE_EQ(e.ymin, model.origin_y - double(model.offset_y) * model.resolution);
    EXPECT_DOUBLE_EQ(e.xmax, (gx - double(model.offset_x)) * model.resolution + model.origin_x);
    EXPECT_DOUBLE_EQ(e.ymax, (gy - double(model.offset_y)) * model.resolution + model.origin_y);
    // Own bytes beyond the fixed 336, and the grid as the adjustable child.
    EXPECT_GT(storage->mc_get_unajustable_mem(), 336u);
    EXPECT_GT(storage->mc_get_adjustable_mem_max(), 0u);
  }
}

// The records whose bounds meet the square around (x, y), by the model.
std::vector<std::uint32_t> near_by_model_(const Model& model, double x, double y, double radius) {
  // The search is done in grid integers, and the casts cut toward zero: 2.7 becomes 2 and -2.7
  // becomes -2. A radius below one grid step becomes 0. The storage must round alike, or records
  // at the border of the square would differ.
  long long fx = static_cast<long long>((x - model.origin_x) / model.resolution);
  long long fy = static_cast<long long>((y - model.origin_y) / model.resolution);
  long long h = static_cast<long long>(radius / model.resolution);
  std::vector<std::uint32_t> out;
  for (unsigned r = 0; r < model.records->size(); ++r) {
    auto parts = model.parts(*model.records, r);
    long long xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    bool any = false;
    for (auto& part : parts)
      for (auto& p : part) {
        // A point covers one grid step, so the upper bounds are one higher: x values 5 and 9 give
        // 5 .. 10. The first point sets the bounds itself, since starting from 0 would stretch
        // them to the origin.
        xmin = any ? std::min(xmin, p.first) : p.first;
        xmax = any ? std::max(xmax, p.first + 1) : p.first + 1;
        ymin = any ? std::min(ymin, p.second) : p.second;
        ymax = any ? std::max(ymax, p.second + 1) : p.second + 1;
        any = true;
      }
    // A non-null record without points keeps the bounds (0, 0, 0, 0).
    if (model.is_null(r)) continue;
    // Touching counts as meeting. With fx = 10 and h = 2, bounds starting at 12 and bounds ending
    // at 8 are both hits. Records come out in ascending order, each at most once per call.
    if (xmax >= fx - h && ymax >= fy - h && fx + h >= xmin && fy + h >= ymin) out.push_back(r);
  }
  return out;
}

TEST(Geometry_storage, point_query_against_the_model_and_across_the_antimeridian) {
  Model model("lines.shs");
  auto storage = geometry_storage_open_(geometry_storage_entry_bytes_("lines.shs"));
  // A second search is due when the square passes 180 or -180: 179.9 + 0.5 does, so the same place
  // is also searched at -180.1. With a radius of 0 at 179.95 the square does not reach the border,
  // and one search is enough.
  struct Case {
    double x, y, radius;
    double wrapped_x;  // NaN: no second search
  } cases[] = {
      {10.0, 5.0, 0.001, NAN},    {-20.0, 40.0, 3.0, NAN},   {179.9, 0.0, 0.5, 179.9 - 360},
      {-179.9, 10.0, 0.5, 180.1}, {0.0, 0.0, 200.0, 360.0},    {179.95, 30.0, 0.0, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.radius));
    std::vector<std::uint32_t> expected = near_by_model_(model, c.x, c.y, c.radius);
    if (!std::isnan(c.wrapped_x)) {
      auto more = near_by_model_(model, c.wrapped_x, c.y, c.radius);
      // The order matters and doubles stay: hits of the wrapped search follow those of the first.
      // For the radius of 200 the squares span -200 .. 200 and 160 .. 560, so a record between 160
      // and 200 is expected twice.
      expected.insert(expected.end(), more.begin(), more.end());
    }
    EXPECT_EQ(storage->get_geometries_indexes(Geometry::Point_2D{c.x, c.y}, c.radius), expected);
  }
  EXPECT_TRUE(storage->get_geometries_indexes(Geometry::Point_2D{NAN, 0.0}, 1.0).empty());
  // Records read through the cache stay right after the queries moved the stream.
  for (unsigned r = 0; r < 200; ++r) expect_record_(*storage, model, r);
}

// The filter takes a record index but answers for the record's block, so true does not mean that
// record 1 itself meets the envelope. The cases cover an overlap at the lower corner, an envelope
// just past 105.5, one far away, and one shrunk to a single point inside.
TEST(Geometry_storage, block_filter_of_envelopes) {
  Model model("points.SHS");
  auto storage = geometry_storage_open_(geometry_storage_entry_bytes_("points.SHS"));
  // The block's bounds in real coordinates: x 98 .. 105.5, y 201.5 .. 212.5.
  struct Case {
    double xmin, ymin, xmax, ymax;
    bool meets;
  } cases[] = {
      {90, 190, 99, 202, true}, {106, 190, 120, 220, false}, {0, 0, 1, 1, false}, {100, 205, 100, 205, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(storage->is_geometry_intersects(1, Geometry::Envelope(c.xmin, c.ymin, c.xmax, c.ymax)), c.meets)
        << c.xmin << " " << c.ymin;
  EXPECT_FALSE(storage->is_geometry_intersects(1, Geometry::Envelope()));
}

// Bytes of the item with one 32-bit header word replaced.
std::string with_header_word_(std::string bytes, unsigned word, std::uint32_t value) {
  // The item's first four bytes give the byte offset of its header, and words count from there, so
  // word 7 sits at header + 28. The bytes come in by value, which leaves the caller's text intact
  // for the next case. Nothing is bounds-checked, so the item must be whole.
  std::uint32_t header;
  std::memcpy(&header, bytes.data(), 4);
  std::memcpy(&bytes[header + 4 * word], &value, 4);
  return bytes;
}

TEST(Geometry_storage, header_faults) {
  std::string bytes = geometry_storage_entry_bytes_("points.SHS");
  // Caught by hand because the message has to match too. A wrong version is recognised by its
  // text, while the cases below are recognised by the error code.
  try {
    geometry_storage_open_(with_header_word_(bytes, 0, 0x10001));
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid file version");
  }
  // Each case changes one word and leaves the rest valid, so only the check for that word can
  // refuse the item. The values sit at awkward limits: bytes.size() is the first offset past the
  // end, and to 0xFFFFFF00 a table of 256 bytes adds up to 0 in 32 bits.
  struct Case {
    const char* what;
    unsigned word;
    std::uint32_t value;
  } cases[] = {
      {"field position at the list's size", 7, 3},
      {"block table outside the item", 4, 0xFFFFFF00u},
      {"bounds table outside the item", 5, static_cast<std::uint32_t>(bytes.size())},
      {"grid outside the item", 6, 0x7FFFFFFFu},
      {"text longer than the item", 8, 0x40000000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      geometry_storage_open_(with_header_word_(bytes, c.word, c.value));
      ADD_FAILURE() << "no throw";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format);
    }
  }
  // The fields of the header reach beyond its byte 100, so 40 bytes cannot hold it.
  EXPECT_THROW(geometry_storage_open_(bytes.substr(0, 40)), Geocode_exception);
}

std::size_t point_count_(const Model& model, unsigned r) {
  std::size_t points = 0;
  for (const auto& part : model.parts(*model.records, r)) points += part.size();
  return points;
}

// Every record below `count` that has points is refused as damage.
void expect_records_with_points_refused_(Geometry_storage& storage, const Model& model, unsigned count) {
  for (unsigned r = 0; r < count; ++r) {
    // Records without points are skipped because they come back as an empty point and have nothing
    // that could be refused.
    if (point_count_(model, r) == 0) continue;
    try {
      // The loop goes on with the same storage after each refusal, so a failed decoding must not
      // keep the next record from being refused in the same way.
      storage.get_geometry(r);
      ADD_FAILURE() << r;
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::bad_format);
    }
  }
}

TEST(Geometry_storage, records_outside_their_block_bounds) {
  // Block 0's bounds moved to the far corner of the grid: its records with
  // points are refused (damage that still decodes), the next block's read.
  std::string bytes = geometry_storage_entry_bytes_("lines.shs");
  // Header bytes 16 and 20 hold the offsets of the block table and the bounds table, both counted
  // from the start of the item. The first word of the block table is the index one past block 0's
  // last record, and so also the first record of block 1.
  std::uint32_t header, blocks_at, bounds_at, end_0;
  std::memcpy(&header, bytes.data(), 4);
  std::memcpy(&blocks_at, &bytes[header + 16], 4);
  std::memcpy(&bounds_at, &bytes[header + 20], 4);
  std::memcpy(&end_0, &bytes[blocks_at], 4);
  const std::uint32_t corner = 0x7FFFFFFF;
  // Block 0's bounds are the first four words of their table. With the same value in all four they
  // shrink to one far point that the block's real points do not lie in.
  for (unsigned k = 0; k < 4; ++k) std::memcpy(&bytes[bounds_at + 4 * k], &corner, 4);
  auto storage = geometry_storage_open_(bytes);
  const Model model("lines.shs");
  // Without a second block the last check would ask for a record that does not exist.
  ASSERT_LT(end_0, model.records->size());
  expect_records_with_points_refused_(*storage, model, end_0);
  expect_record_(*storage, model, end_0);
}

// Found by fuzzing: a resolution that is no number made the point query
// convert NaN to an integer.
TEST(Geometry_storage, resolution_not_a_number) {
  std::string bytes = geometry_storage_entry_bytes_("points.SHS");
  std::uint32_t header;
  std::memcpy(&header, bytes.data(), 4);
  // With an empty reference text the xy resolution is at byte 100 of the header.
  double nan = NAN;
  // Only these eight bytes change, so the item still opens and the NaN first matters when a query
  // divides by the resolution.
  std::memcpy(&bytes[header + 100], &nan, 8);
  auto storage = geometry_storage_open_(bytes);
  EXPECT_TRUE(storage->get_geometries_indexes(Geometry::Point_2D{100.0, 200.0}, 5.0).empty());
  // The result is left unchecked: the call only has to return without throwing.
  storage->is_geometry_intersects(0, Geometry::Envelope(0, 0, 1, 1));
}

// Found by fuzzing: lines whose points are no numbers made the path refuse
// its start point with a standard exception.
TEST(Geometry_storage, points_that_are_no_numbers) {
  std::string bytes = geometry_storage_entry_bytes_("lines.shs");
  std::uint32_t header, text_units;
  std::memcpy(&header, bytes.data(), 4);
  std::memcpy(&text_units, &bytes[header + 32], 4);
  const double nan = NAN;
  // The reference text stands before the resolution at two bytes a unit, so a text of 10 units
  // moves the resolution from byte 100 to byte 120. A NaN here turns the x and y of each point
  // into NaN, whatever its grid integers are.
  std::memcpy(&bytes[header + 100 + 2 * text_units], &nan, 8);
  auto storage = geometry_storage_open_(bytes);
  const Model model("lines.shs");
  expect_records_with_points_refused_(*storage, model, 20);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
