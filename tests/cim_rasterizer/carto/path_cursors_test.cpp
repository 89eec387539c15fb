// The path-by-path cursor bases: which input kinds reach process_path, how
// envelopes enter, the more-pending repeat and empty results moving on.
#include "cim_rasterizer/carto/path_cursors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
namespace Geo = Kaldo_pelltide::Geometry;
using Geometries = std::vector<std::shared_ptr<Geo::Geometry>>;

// "x y, x y, ..." of one path.
std::string path_text(const Geo::Multi_path& geometry, int path) {
  // Coordinates are cut to int by the cast, so a path through (0, 3) reads "0 3". That is exact
  // for the whole-number inputs here, while 0.5 and 0 would read the same.
  std::string text;
  for (int i = geometry.get_path_start(path); i < geometry.get_path_end(path); ++i) {
    const Geo::Point_2D p = geometry.get_xy(i);
    if (!text.empty()) text += ", ";
    text += std::to_string(int(p.x)) + " " + std::to_string(int(p.y));
  }
  return text;
}

// One inner list makes one path: its first point opens the path and the later ones extend it. An
// empty inner list runs the inner loop zero times and so adds no path at all.
std::shared_ptr<Geo::Polyline> line(std::initializer_list<std::initializer_list<Geo::Point_2D>> paths) {
  auto g = std::make_shared<Geo::Polyline>();
  for (const auto& path : paths) {
    bool first = true;
    for (const Geo::Point_2D& p : path) {
      if (first) g->start_path(p);
      else g->line_to(p);
      first = false;
    }
  }
  return g;
}

// Records every call; gives each path `repeats` outputs (the last ones empty
// when `empty_from` is reached), the path itself as a one-path polyline.
class Recording_cursor final : public Path_geometry_cursor {
 public:
  // With the defaults a path gets one call and one result. 1 << 30 lies far above the round
  // numbers used here, so a result is empty only when a test passes a smaller empty_from.
  Recording_cursor(Geometries input, bool polygons, bool polylines, int repeats = 1, int empty_from = 1 << 30)
      : Path_geometry_cursor(std::make_shared<Geo::Simple_geometry_cursor>(std::move(input)), polygons, polylines),
        repeats_(repeats),
        empty_from_(empty_from) {}
  std::vector<std::string> calls;

 private:
  // round_ counts the calls made for the current path, and more_pending_ asks the base for another
  // call with the same path. With repeats 3 the rounds 0 and 1 leave it true; round 2 clears it
  // and the base moves on.
  std::shared_ptr<Geo::Geometry> process_path(const std::shared_ptr<Geo::Multi_path>& geometry, int path) override {
    calls.push_back(std::to_string(path) + ": " + path_text(*geometry, path));
    const int round = round_++;
    more_pending_ = round + 1 < repeats_;
    // The reset has to come before the early return below. Otherwise a path whose last round is
    // empty would leave round_ standing, and the next path would start in the wrong round.
    if (!more_pending_) round_ = 0;
    if (round >= empty_from_) return nullptr;
    auto out = std::make_shared<Geo::Polyline>();
    out->add_path(*geometry, path, true);
    return out;
  }
  int repeats_;
  int empty_from_;
  int round_ = 0;
};

// Counts results up to the first null, which ends the loop. An empty process_path result must
// therefore be skipped inside next(), or the count would stop short.
int drain(Path_geometry_cursor& cursor) {
  int n = 0;
  while (cursor.next()) ++n;
  return n;
}

TEST(Path_geometry_cursor, accepted_kinds) {
  auto polyline = line({{{0, 0}, {5, 0}}, {{1, 1}, {2, 2}}});
  auto polygon = std::make_shared<Geo::Polygon>();
  polygon->start_path(0, 0);
  polygon->line_to(0, 3);
  polygon->line_to(3, 3);
  auto envelope = std::make_shared<Geo::Envelope>(Geo::Envelope_2D(0, 0, 2, 1));
  auto point = std::make_shared<Geo::Point>(1, 1);
  auto points = std::make_shared<Geo::Multi_point>();
  points->add(1, 1);
  auto empty_line = std::make_shared<Geo::Polyline>();
  // The point, the empty polyline and the multipoint stand between the accepted kinds, so a cursor
  // that stopped at an unsuitable input would miss the polygon and the envelope behind them.
  const Geometries all = {point, polyline, empty_line, points, polygon, envelope};

  struct Case {
    bool polygons, polylines;
    std::vector<std::string> calls;
  };
  // The envelope follows the polygons flag and arrives as a ring of four corners: (0, 0, 2, 1)
  // becomes 0 0, 0 1, 2 1, 2 0. The path number starts again at 0 with each geometry.
  const Case cases[] = {
      {true, true, {"0: 0 0, 5 0", "1: 1 1, 2 2", "0: 0 0, 0 3, 3 3", "0: 0 0, 0 1, 2 1, 2 0"}},
      {true, false, {"0: 0 0, 0 3, 3 3", "0: 0 0, 0 1, 2 1, 2 0"}},
      {false, true, {"0: 0 0, 5 0", "1: 1 1, 2 2"}},
      {false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.polygons) + std::to_string(c.polylines));
    Recording_cursor cursor(all, c.polygons, c.polylines);
    EXPECT_EQ(drain(cursor), int(c.calls.size()));
    EXPECT_EQ(cursor.calls, c.calls);
    // Once the input is used up the ID is -1, even though the last geometry gave a result.
    EXPECT_EQ(cursor.get_geometry_ID(), -1);
    EXPECT_FALSE(cursor.next());  // stays exhausted
  }
}

TEST(Path_geometry_cursor, more_pending_repeats_the_path_and_empty_results_move_on) {
  auto polyline = line({{{0, 0}, {5, 0}}, {{1, 1}, {2, 2}}});
  Recording_cursor three(Geometries{polyline}, false, true, 3);
  // Two paths with three rounds each give 6 results, and the rounds of path 0 are finished before
  // path 1 begins.
  EXPECT_EQ(drain(three), 6);
  EXPECT_EQ(three.calls, (std::vector<std::string>{"0: 0 0, 5 0", "0: 0 0, 5 0", "0: 0 0, 5 0", "1: 1 1, 2 2",
                                                   "1: 1 1, 2 2", "1: 1 1, 2 2"}));
  // Only the first of three calls per path gives a geometry; the empty ones
  // are passed over without ending the cursor.
  Recording_cursor sparse(Geometries{polyline, polyline}, false, true, 3, 1);
  EXPECT_EQ(drain(sparse), 4);
  // Two polylines of two paths make 4 paths. Each is asked three times, 12 calls in all, though
  // only round 0 of each yields a geometry, hence the 4 above.
  EXPECT_EQ(sparse.calls.size(), 12u);
}

// The counterpart for cursors that return a placement instead of a geometry. It moves the origin
// to the first vertex of the path, so the x translation tells which path a result came from.
class Recording_placements final : public Path_transformation_cursor {
 public:
  Recording_placements(Geometries input, bool polygons, bool polylines)
      : Path_transformation_cursor(std::make_shared<Geo::Simple_geometry_cursor>(std::move(input)), polygons,
                                   polylines) {}
  std::vector<std::string> calls;

 private:
  std::shared_ptr<Geo::Transformation_2D> process_path(const std::shared_ptr<Geo::Multi_path>& geometry,
                                                       int path) override {
    calls.push_back(std::to_string(path) + ": " + path_text(*geometry, path));
    const Geo::Point_2D p = geometry->get_xy(geometry->get_path_start(path));
    *transformation_ = Geo::Transformation_2D(1, 0, p.x, 0, 1, p.y);
    // The same object is overwritten and returned on each call, so a caller has to read a result
    // before asking for the next one. The test below copies xd at once for this reason.
    return transformation_;
  }
};

// Here the envelope is passed over even with polygons accepted, unlike in the geometry cursor
// above, where it enters as a ring.
TEST(Path_transformation_cursor, polylines_and_polygons_only) {
  auto polyline = line({{{4, 0}, {5, 0}}});
  auto polygon = std::make_shared<Geo::Polygon>();
  polygon->start_path(1, 2);
  polygon->line_to(1, 3);
  polygon->line_to(3, 3);
  auto envelope = std::make_shared<Geo::Envelope>(Geo::Envelope_2D(0, 0, 2, 1));
  Recording_placements both(Geometries{envelope, polyline, polygon}, true, true);
  std::vector<double> xd;
  while (auto t = both.next()) xd.push_back(t->xd);
  // 4 is the x of the polyline's first vertex (4, 0) and 1 that of the polygon's (1, 2). The
  // envelope in front of them leaves neither a result nor a recorded call.
  EXPECT_EQ(xd, (std::vector<double>{4, 1}));
  EXPECT_EQ(both.calls, (std::vector<std::string>{"0: 4 0, 5 0", "0: 1 2, 1 3, 3 3"}));

  Recording_placements lines(Geometries{envelope, polygon, polyline}, false, true);
  EXPECT_TRUE(lines.next());
  EXPECT_FALSE(lines.next());
  EXPECT_EQ(lines.calls, (std::vector<std::string>{"0: 4 0, 5 0"}));
}

}  // namespace
