// The shortest ways between the junctions of a network dataset over the
// shapes its edge features are stored with, as a user who draws them or
// builds a graph from them sees the streets: each path of each shape split
// at the junctions that lie on it. The reference a solved route's length is
// checked against. Plain values; one thread per table.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Route_test {

/// The shortest way in metres between every two junctions (positions in the
/// shapes' units), infinity where the shapes join none.
struct Street_ways {
  std::vector<std::pair<double, double>> junctions;
  std::vector<std::vector<double>> meters;  // [from][to]
};

/// The ways over the polyline shapes ("SHAPE") of the tables named, both
/// ways along each. A junction is on a shape where it lies within 1 mm of
/// one of its segments. Throws what the geodatabase throws.
inline Street_ways street_ways(Geodatabase::Database& database, const std::vector<std::string>& tables,
                               const std::vector<std::pair<double, double>>& junctions) {
  constexpr double on_shape = 1e-3;
  const std::size_t n = junctions.size();
  Street_ways ways{junctions,
                   std::vector<std::vector<double>>(n, std::vector<double>(n, std::numeric_limits<double>::infinity()))};
  for (std::size_t i = 0; i < n; ++i) ways.meters[i][i] = 0.0;
  for (const std::string& name : tables) {
    Geodatabase::Cursor cursor = database.open<Geodatabase::Table>(name)->query(Geodatabase::Query_filter());
    while (cursor.next()) {
      const std::shared_ptr<Geometry::Geometry> shape = cursor["SHAPE"];
      const auto* line = dynamic_cast<const Geometry::Polyline*>(shape.get());
      if (line == nullptr) continue;
      for (int path = 0; path < line->get_path_count(); ++path) {
        // The junctions on the path by their distance along it.
        std::vector<std::pair<double, std::size_t>> along;
        double start = 0.0;
        for (int v = line->get_path_start(path); v + 1 < line->get_path_end(path); ++v) {
          const Geometry::Point_2D a = line->get_xy(v), b = line->get_xy(v + 1);
          const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
          for (std::size_t j = 0; j < n; ++j) {
            const double px = junctions[j].first - a.x, py = junctions[j].second - a.y;
            const double t = length > 0 ? std::clamp((px * dx + py * dy) / (length * length), 0.0, 1.0) : 0.0;
            if (std::hypot(px - t * dx, py - t * dy) <= on_shape) along.emplace_back(start + t * length, j);
          }
          start += length;
        }
        std::sort(along.begin(), along.end());
        for (std::size_t k = 1; k < along.size(); ++k) {
          const std::size_t a = along[k - 1].second, b = along[k].second;
          const double d = along[k].first - along[k - 1].first;
          ways.meters[a][b] = std::min(ways.meters[a][b], d);
          ways.meters[b][a] = std::min(ways.meters[b][a], d);
        }
      }
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        ways.meters[i][j] = std::min(ways.meters[i][j], ways.meters[i][k] + ways.meters[k][j]);
      }
    }
  }
  return ways;
}

/// Empty when a route of `meters` from junction `from` to junction `to`
/// is as long as the shortest way over the shapes (within `tolerance`
/// metres); else a line saying where it goes and how long each is.
inline std::string route_length_fault(const Street_ways& ways, std::size_t from, std::size_t to, double meters,
                                      double tolerance = 0.01) {
  const double shortest = ways.meters[from][to];
  if (std::fabs(meters - shortest) <= tolerance) return std::string();
  const auto place = [&ways](std::size_t j) {
    return "(" + std::to_string(std::lround(ways.junctions[j].first)) + ", " +
           std::to_string(std::lround(ways.junctions[j].second)) + ")";
  };
  return place(from) + " to " + place(to) + ": " + std::to_string(meters) + " m, over the shapes " +
         std::to_string(shortest) + " m";
}

}  // namespace Route_test
}  // namespace Kaldo_pelltide
