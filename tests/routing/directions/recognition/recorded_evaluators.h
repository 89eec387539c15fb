// Evaluators for tests that answer from tables the test fills: per record
// (and per adjacent) values of one type, counting the queries they answer.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geometry/model/polyline.h"
#include "routing/directions/recognition/evaluator_observer.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Evaluator_test {

/// Edge values by record, adjacent values by (record, adjacent), stop
/// values by stop, to-junction values by record, and lists of ints by
/// record; what a table lacks answers the type's zero value.
class Recorded_evaluator : public Evaluator_observer {
 public:
  explicit Recorded_evaluator(std::string key = "RECORDED")
      : Evaluator_observer(std::move(key), Geodatabase::Value_type::none) {}

  std::map<int, double> edge_doubles, junction_doubles, stop_doubles;
  std::map<std::pair<int, int>, double> adjacent_doubles;
  std::map<int, int> edge_ints, stop_ints;
  std::map<int, long long> edge_longs;
  std::map<std::pair<int, int>, int> adjacent_ints;
  std::map<int, std::vector<int>> edge_lists;
  std::map<int, Common::Date_time> stop_times;
  std::map<int, std::shared_ptr<Geometry::Polyline>> edge_shapes;
  std::map<std::pair<int, int>, std::shared_ptr<Geometry::Polyline>> adjacent_shapes;
  int count = 0;
  int queries = 0;

  void get_table_info(int& out) override { out = count; }
  void get_edge_info(int record, double& out) override { out = find_(edge_doubles, record); }
  void get_edge_info(int record, int& out) override { out = find_(edge_ints, record); }
  void get_edge_info(int record, long long& out) override { out = find_(edge_longs, record); }
  void get_edge_info(int record, std::vector<int>& out) override {
    const std::vector<int> list = find_(edge_lists, record);
    out.insert(out.end(), list.begin(), list.end());
  }
  void get_edge_info(int record, std::shared_ptr<Geometry::Polyline>& out) override {
    out = find_(edge_shapes, record);
  }
  void get_adjacent_info(int record, int adjacent, double& out) override {
    out = find_(adjacent_doubles, {record, adjacent});
  }
  void get_adjacent_info(int record, int adjacent, int& out) override {
    out = find_(adjacent_ints, {record, adjacent});
  }
  void get_adjacent_info(int record, int adjacent, std::shared_ptr<Geometry::Polyline>& out) override {
    out = find_(adjacent_shapes, {record, adjacent});
  }
  void get_to_junction_info(int record, double& out) override { out = find_(junction_doubles, record); }
  void get_stop_info(int stop, double& out) override { out = find_(stop_doubles, stop); }
  void get_stop_info(int stop, int& out) override { out = find_(stop_ints, stop); }
  void get_stop_info(int stop, Common::Date_time& out) override { out = find_(stop_times, stop); }

 private:
  template <typename Map>
  typename Map::mapped_type find_(const Map& map, const typename Map::key_type& key) {
    ++queries;
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type() : found->second;
  }
};

/// A polyline through the given vertices.
inline std::shared_ptr<Geometry::Polyline> polyline_of(const std::vector<std::pair<double, double>>& points) {
  auto line = std::make_shared<Geometry::Polyline>();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i == 0) {
      line->start_path(points[i].first, points[i].second);
    } else {
      line->line_to(points[i].first, points[i].second);
    }
  }
  return line;
}

}  // namespace Evaluator_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
