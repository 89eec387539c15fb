// Fuzzes the landmark browser and recognizers over landmark rows read from a
// geodatabase: the bytes give a landmark feature class (points anywhere,
// raw doubles included, labels and levels present or null), a leg of a few
// records with shapes, levels and arrival azimuths, maneuver groups, the
// search distance and whether levels are compared. Both kinds of landmarks
// are recognized and their conflicts resolved. Documented failures
// (geodatabase errors, std::invalid_argument of the geometry layer) end a
// run; anything else (a crash, a sanitizer report, another exception) is a
// finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/directions/core/recognition_data.h"
#include "routing/directions/recognition/landmarks_recognizer.h"
#include "tests/geodatabase/data_gen/network_generator.h"

namespace {

using namespace Kaldo_pelltide;

class Landmark_fuzz_bytes {
 public:
  Landmark_fuzz_bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // A coordinate: mostly small steps around the origin, sometimes any double.
  double coordinate() {
    const std::uint8_t kind = byte();
    if (kind < 0xF0) return static_cast<std::int8_t>(byte()) * 2.5 + (kind & 3);
    double value = 0;
    std::uint8_t raw[sizeof value] = {};
    for (std::uint8_t& b : raw) b = byte();
    std::memcpy(&value, raw, sizeof value);
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Answers for the leg's records only; any other record is a finding.
class Landmark_fuzz_evaluator : public Ruvalo::Recognition_data::Evaluator_base {
 public:
  Landmark_fuzz_evaluator(const char* key, int records)
      : Evaluator_base(key, Geodatabase::Value_type::none), records_(records) {}
  using Evaluator_base::get_edge_info;
  std::vector<long long> ids;
  std::vector<int> levels;
  std::vector<double> azimuths;
  std::vector<std::shared_ptr<Geometry::Polyline>> shapes;
  void get_edge_info(int record, long long& out) override { out = ids.at(check_(record)); }
  void get_edge_info(int record, int& out) override { out = levels.at(check_(record)); }
  void get_edge_info(int record, double& out) override { out = azimuths.at(check_(record)); }
  void get_edge_info(int record, std::shared_ptr<Geometry::Polyline>& out) override { out = shapes.at(check_(record)); }

 private:
  std::size_t check_(int record) const {
    if (record < 0 || record >= records_) __builtin_trap();
    return static_cast<std::size_t>(record);
  }
  int records_;
};

void landmark_fuzz_run(const std::uint8_t* data, std::size_t size) {
  Landmark_fuzz_bytes in(data, size);
  const double distance = in.byte() * 0.75;
  const std::uint8_t flags = in.byte();
  const bool with_levels = (flags & 1) != 0;

  std::vector<Network_index_gen::Landmark> landmarks(in.byte() % 12);
  for (std::size_t k = 0; k < landmarks.size(); ++k) {
    Network_index_gen::Landmark& l = landmarks[k];
    l.id = static_cast<long long>(k + 1);
    l.x = in.coordinate();
    l.y = in.coordinate();
    const std::uint8_t f = in.byte();
    if (f & 1) l.label = std::string(1 + f % 5, static_cast<char>('a' + f % 26));
    if (f & 2) l.level = static_cast<std::int8_t>(in.byte()) % 4;
  }
  auto db = Geodatabase::Database::create_database(true, 4096);
  try {
    Network_index_gen::create_landmark_feature_class(db, "Landmarks", "NAME", with_levels ? "FLOOR" : "", landmarks);
  } catch (const std::exception&) {
    // Points the geodatabase refuses to store (not a number, beyond its
    // grid) are not what this target reads.
    Geodatabase::Database::close(db);
    return;
  }

  const int records = 1 + in.byte() % 5;
  std::vector<std::unique_ptr<Landmark_fuzz_evaluator>> evaluators;
  for (const char* key : {"EID", "SHAPE", "FROMAZIMUTH", "LEVEL"}) {
    if (std::strcmp(key, "LEVEL") == 0 && (flags & 2) == 0) continue;
    evaluators.push_back(std::make_unique<Landmark_fuzz_evaluator>(key, records));
  }
  for (int r = 0; r < records; ++r) {
    const std::uint8_t f = in.byte();
    auto shape = std::make_shared<Geometry::Polyline>();
    const int vertices = f % 4;  // 0 or 1 vertex: records without a usable shape
    try {
      for (int v = 0; v < vertices; ++v) {
        const double x = in.coordinate(), y = in.coordinate();
        if (v == 0) {
          shape->start_path(x, y);
        } else {
          shape->line_to(x, y);
        }
      }
    } catch (const std::invalid_argument&) {
      // Shapes the geometry model refuses (not a number) are no record's.
      Geodatabase::Database::close(db);
      return;
    }
    for (auto& e : evaluators) {
      e->ids.push_back((f & 0x10) ? -1 : r + 1);
      e->levels.push_back(static_cast<std::int8_t>(f) % 3);
      e->azimuths.push_back(in.byte() * 1.5 - 10.0);
      e->shapes.push_back((f & 0x20) ? nullptr : shape);
    }
  }
  std::vector<Ruvalo::Recognition_data::Evaluator_reference> references;
  for (auto& e : evaluators) references.emplace_back(*e);
  const Ruvalo::Recognition_data recognition(references, {}, {});

  std::vector<Ruvalo::Landmarks_recognizer::Results> groups(in.byte() % 4);
  for (auto& group : groups) {
    const int count = in.byte() % 3;
    for (int m = 0; m < count; ++m) {
      auto result =
          std::make_unique<Ruvalo::Recognition_result>("turn", Ruvalo::Recognition_result::Result_type::maneuver);
      const int first = in.byte() % records;
      const int last = in.byte() % records;
      result->set_position({first, in.byte() / 255.0}, {last, in.byte() / 255.0});
      result->instruction_type = in.byte() % 12;
      result->set_extra(Ruvalo::Recognition_result::Extra_data_type::recognizer_type, in.byte() % 15);
      group.push_back(std::move(result));
    }
  }

  {
    Ruvalo::Landmarks_context context;
    context.search_distance = distance;
    context.table = db->open<Geodatabase::Table>("Landmarks");
    context.feature_class_name = "Landmarks";
    context.label_field_name = "NAME";
    context.level_field_name = with_levels ? "FLOOR" : "";
    context.object_id_field_name = "OBJECTID";
    context.shape_field_name = "SHAPE";
    context.spatial_reference = Geometry::Spatial_reference::create((flags & 4) ? 4326 : 3857);
    Ruvalo::Landmarks_recognizer recognizer({std::make_shared<Ruvalo::Guidance_landmarks_recognizer>(context, "g"),
                                             std::make_shared<Ruvalo::Passage_landmarks_recognizer>(context, "p")});
    try {
      recognizer.recognize(recognition, groups);
    } catch (const Geodatabase::geodatabase_error&) {
    } catch (const std::invalid_argument&) {
    }
  }  // the table is released before its database closes
  Geodatabase::Database::close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  landmark_fuzz_run(data, size);
  return 0;
}
