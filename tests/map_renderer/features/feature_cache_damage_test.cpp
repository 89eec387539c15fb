// Damaged feature cache files opened as an app opens them (open the cache,
// read its point layer whole and by id): each is refused with a message that
// gives the error's description, its detail and the file (never the bytes
// as escape text), or it answers as the intact file does. The template
// cache, a layer of 10^3 points, is made here through the public API; each
// case damages a copy of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/uuid/uuid.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"
#include "tests/support/damaged_bytes.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Bytes = std::string;
using Damage_test::page_bytes;
constexpr int kDamage_rows = 1000;

// The damages: a zeroed page, two pages swapped, a run of 8 bytes of 0xFF at
// an offset, or a run of `run` bytes of `fill` at `a` bytes into the bytes
// that `value_sql` reads from the template as hex, found in the file. A
// damage with a `refusal` is refused with code 9, the message holding it and
// the file.
struct Damage {
  const char* name;
  enum Kind { zero_page, swap_pages, ff_run, over_value } kind;
  std::size_t a;
  std::size_t b;
  const char* value_sql = nullptr;
  const char* refusal = nullptr;
  char fill = '\xff';
  std::size_t run = 8;
  Bytes apply(Bytes bytes, const std::string& template_path) const {
    switch (kind) {
      case zero_page:
        Damage_test::zero_page(bytes, a);
        break;
      case swap_pages:
        Damage_test::swap_pages(bytes, a, b);
        break;
      case ff_run:
        Damage_test::set_run(bytes, a, 8, '\xff');
        break;
      case over_value: {
        const std::string hex = Feature_cache_test::raw_text(template_path, value_sql);
        Bytes value;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
          value += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        }
        const std::size_t at = bytes.find(value);
        EXPECT_NE(at, Bytes::npos) << value_sql;
        if (at != Bytes::npos) Damage_test::set_run(bytes, at + a, run, fill);
        break;
      }
    }
    return bytes;
  }
};

// The point layer's rows as sorted "id name x y" lines, read by a scan and
// again by id; or "failed", the message of what refused the file and its
// code.
struct Answer {
  std::vector<std::string> scanned;
  std::vector<std::string> by_id;
  bool failed = false;
  std::string message;
  int code = -1;
};

std::string damage_row_(const Geodatabase::Cursor& cursor) {
  const long long id = cursor["OBJECTID"];
  const std::string name = cursor["NAME"];
  const boost::uuids::uuid global_id = cursor["GlobalID"];
  const std::shared_ptr<Geometry::Geometry> shape = cursor["Shape"];
  const auto* point = dynamic_cast<const Geometry::Point*>(shape.get());
  std::string row = std::to_string(id) + " " + Feature_cache::guid_to_string(global_id) + " " + name;
  if (point != nullptr) row += " " + std::to_string(point->get_xy().x) + " " + std::to_string(point->get_xy().y);
  return row;
}

Answer damage_open_and_read_(const std::string& path) {
  Answer answer;
  answer.failed = true;
  answer.message = Feature_cache_test::message_of(
      [&] {
        auto cache = Feature_cache::open(path, false);
        ASSERT_EQ(cache->get_feature_sources().size(), 1u);
        const auto layer = cache->get_feature_sources()[0];
        Geodatabase::Query_filter everything;
        for (Geodatabase::Cursor rows = layer->query(everything); rows.next();) {
          answer.scanned.push_back(damage_row_(rows));
        }
        std::vector<long long> ids;
        for (long long id = 1; id <= kDamage_rows; ++id) ids.push_back(id);
        for (Geodatabase::Cursor rows = layer->query(ids); rows.next();) answer.by_id.push_back(damage_row_(rows));
        auto db = cache->get_database();
        cache.reset();
        Geodatabase::Database::close(db);
        answer.failed = false;
      },
      &answer.code);
  std::sort(answer.scanned.begin(), answer.scanned.end());
  std::sort(answer.by_id.begin(), answer.by_id.end());
  return answer;
}

class Feature_cache_damage_test : public ::testing::Test {
 protected:
  // The template: a cache with the hydrant layer and its rows, closed.
  static void SetUpTestSuite() {
    dir_ = new Feature_cache_test::Temp_folder();
    const std::string path = dir_->file("cache.geodatabase");
    auto cache = Feature_cache::create(path, false);
    cache->insert_feature_source(Feature_cache_test::json(Feature_cache_test::hydrants_json()), 0,
                                 Geometry::Spatial_reference::create(4326));
    {
      const auto layer = cache->get_feature_sources()[0];
      Feature_cache::Transaction transaction(cache);
      // Global ids in no order, as a service hands them out, yet the same in
      // every run.
      unsigned long long state = 88172645463325252ULL;
      const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<unsigned>(state);
      };
      for (int i = 1; i <= kDamage_rows; ++i) {
        char global_id[40];
        std::snprintf(global_id, sizeof global_id, "{%08X-%04X-4%03X-8%03X-%08X%04X}", next(), next() & 0xFFFF,
                      next() & 0xFFF, next() & 0xFFF, next(), next() & 0xFFFF);
        const std::string feature = R"({"attributes": {"OBJECTID": )" + std::to_string(i) + R"(, "GlobalID": ")" +
                                    global_id + R"(", "NAME": "hydrant number )" + std::to_string(i) +
                                    R"(", "STATUS": 1, "PRESSURE": 50.5}, "geometry": {"x": )" +
                                    std::to_string(-9.5 + (i % 97) * 0.19) +
                                    ", \"y\": " + std::to_string(-4.5 + (i % 89) * 0.1) + "}}";
        layer->import_feature(Feature_cache_test::json(feature), false);
      }
      transaction.commit();
    }
    // Closed, so that the file holds every row (its write-ahead log
    // checkpointed and removed).
    auto db = cache->get_database();
    cache.reset();
    Geodatabase::Database::close(db);
    template_ = new Bytes(Damage_test::read_file(path));
  }
  static void TearDownTestSuite() {
    delete template_;
    delete dir_;
  }

  static Feature_cache_test::Temp_folder* dir_;
  static Bytes* template_;
};

Feature_cache_test::Temp_folder* Feature_cache_damage_test::dir_ = nullptr;
Bytes* Feature_cache_damage_test::template_ = nullptr;

TEST_F(Feature_cache_damage_test, is_refused_naming_the_file_or_answers_as_the_intact_file) {
  const Answer intact = damage_open_and_read_(dir_->file("cache.geodatabase"));
  ASSERT_FALSE(intact.failed) << intact.message;
  ASSERT_EQ(intact.scanned.size(), static_cast<std::size_t>(kDamage_rows));
  ASSERT_EQ(intact.by_id, intact.scanned);
  ASSERT_GT(template_->size(), 60 * page_bytes) << "the damages reach past the template";

  const Damage damages[] = {
      {"cache_zero_35", Damage::zero_page, 35, 0},
      {"cache_swap_31_40", Damage::swap_pages, 31, 40},
      // Inside the stored layer description.
      {"cache_ff_130755", Damage::ff_run, 130755, 0, nullptr,
       "The stored description of layer 0 \"Hydrants\" is damaged. Table: GDB_ServiceItems, object id: 1, field: "
       "ItemInfo"},
      {"cache_swap_56_45", Damage::swap_pages, 56, 45},
      {"cache_ff_223461", Damage::ff_run, 223461, 0},
      // A point's coordinates, past the header of its 30-byte shape.
      {"cache_shape_ff", Damage::over_value, 16, 0, "select hex(Shape) from Hydrants where OBJECTID = 500",
       "Corrupted shape. Table: Hydrants, object id: 500, field: SHAPE"},
      // The global id in the row (followed by its name), not the index's copy.
      {"cache_guid_ff", Damage::over_value, 10, 0, "select hex(GlobalID || NAME) from Hydrants where OBJECTID = 273",
       "Corrupted GUID. Table: Hydrants, object id: 273, field: GlobalID"},
      // A null release in the version row: the serial type of that column
      // (24 bits, as the next one's) zeroed in the record's header, before
      // the first values of its body.
      {"cache_version_null", Damage::over_value, 0, 0,
       "select hex(x'0303' || char(major, minor, bugfix) || description) from GDB_Version",
       "The version row has no release. Table: GDB_Version, object id: 1, field: release", '\0', 1},
      // Pages of two tables swapped so that SQLite's check stops at one it
      // cannot read, with no finding of its own: the table holding it.
      {"cache_swap_4_11", Damage::swap_pages, 4, 11, nullptr,
       "The page check stops at a page it cannot read. Table: GDB_TableRegistry"},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    const std::string path = dir_->file(std::string(damage.name) + ".geodatabase");
    Damage_test::write_file(path, damage.apply(*template_, dir_->file("cache.geodatabase")));
    const Answer answer = damage_open_and_read_(path);
    if (damage.refusal != nullptr) {
      EXPECT_TRUE(answer.failed) << "the damage is refused";
      EXPECT_EQ(answer.code, 9) << answer.message;
      EXPECT_NE(answer.message.find(std::string(damage.refusal) + " (file: " + path + ")"), std::string::npos)
          << answer.message;
    }
    if (!answer.failed) {
      EXPECT_EQ(answer.scanned, intact.scanned) << "a damaged file answers wrongly without a word";
      EXPECT_EQ(answer.by_id, intact.by_id) << "a damaged file answers wrongly without a word";
      continue;
    }
    const std::string& message = answer.message;
    EXPECT_NE(message.find(path), std::string::npos) << "the file is named: " << message;
    EXPECT_EQ(message.find("\\x"), std::string::npos) << "no bytes as escape text: " << message;
    EXPECT_EQ(message.find("PRAGMA"), std::string::npos) << "what is wrong, not the statement: " << message;
    ASSERT_GT(answer.code, 0) << message;
    const std::string described =
        Geodatabase::geodatabase_error_message(static_cast<Geodatabase::exceptions_geodatabase>(answer.code)) +
        " (code " + std::to_string(answer.code) + "): ";
    EXPECT_EQ(message.rfind(described, 0), 0u) << "the description, then a detail: " << message;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
