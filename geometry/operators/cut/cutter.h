// Cutter: the cut of a polyline by a polyline. Both are cracked against each
// other in one edit shape; every place where a cuttee vertex and a cutter
// vertex coincide becomes a cut event, and a walk along the cuttee splits it
// there and tells, from the directions in which the two lines meet, on which
// side of the cutter each piece lies. Static functions over the caller's
// shape and lists; any number of threads, each with its own.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/point_2d.h"
#include "geometry/operators/cut/operator_cut.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;
class Polyline;

class Cutter {
 public:
  /// One place where the cuttee and the cutter meet, in the working shape's
  /// handles. For a point contact the second parameters are NaN; for a
  /// shared stretch (intersection count 2) the stretch runs from the first
  /// to the second parameter on both segments.
  struct cut_event {
    cut_event() = default;
    cut_event(int cuttee_vertex, int cuttee_path, double cuttee_parameter, double cuttee_parameter_2,
              int intersection_count, int cutter_vertex, int cutter_path, double cutter_parameter,
              double cutter_parameter_2)
        : ivertex_cuttee(cuttee_vertex),
          ipath_cuttee(cuttee_path),
          scalar_cuttee_0(cuttee_parameter),
          scalar_cuttee_1(cuttee_parameter_2),
          count(intersection_count),
          ivertex_cutter(cutter_vertex),
          ipath_cutter(cutter_path),
          scalar_cutter_0(cutter_parameter),
          scalar_cutter_1(cutter_parameter_2) {}

    int ivertex_cuttee = -1;     // start vertex of the cuttee segment that carries the contact
    int ipath_cuttee = -1;       //
    double scalar_cuttee_0 = 0;  // position on that segment, 0 at its start and 1 at its end
    double scalar_cuttee_1 = 0;  //
    int count = 0;               // 2 for a shared stretch, else a point contact
    int ivertex_cutter = -1;     // start vertex of the cutter segment involved
    int ipath_cutter = -1;       //
    double scalar_cutter_0 = 0;  // 0 or 1 for a point contact
    double scalar_cutter_1 = 0;  //
  };
  using Events = Dynamic_array<cut_event, 10>;
  using Pieces = Dynamic_array<Operator_cut_local::Cut_pair, 10>;

  /// Appends the pieces of `cuttee`, in the order the walk makes them, to
  /// `pieces`, and returns the working shape (null for an empty cuttee, which
  /// becomes one uncut piece of its own). With consider_touch false the
  /// cuttee is split only where the cutter crosses it; with it true also
  /// where the cutter touches it or ends on it. The tolerance is used for
  /// cracking and clustering only.
  static std::shared_ptr<Edit_shape> cut_polyline(bool consider_touch, const Polyline& cuttee, const Polyline& cutter,
                                                  double tolerance, Pieces& pieces);

  /// The cut events of the shape's cuttee (its first geometry) against its
  /// cutter (the second), ordered along the cuttee; numbering is a vertex
  /// user index that numbers the vertices in geometry, path and vertex
  /// order.
  static void get_cut_events_(int numbering, Edit_shape& shape, Events& events);
  /// The walk along the cuttee that turns the events into pieces.
  static void cut_(bool consider_touch, const Events& events, Edit_shape& shape, Pieces& pieces);

 private:
  struct Path_walk_;

  // The events of one coincidence of cuttee vertex v and cutter vertex w.
  static bool cuttee_cutter_events_(int end_index, int start_index, Edit_shape& shape, Events& end_list,
                                    Events& start_list, int v, int w);
  // The end test on the cuttee segment from prev(v) and the cutter segment
  // from k; the start test on the cuttee segment from v.
  static bool cuttee_end_event_(int end_index, Edit_shape& shape, Events& end_list, int v, int k);
  static bool cuttee_start_event_(int start_index, Edit_shape& shape, Events& start_list, int v, int k);

  // The back and forward directions of the cutter and of the cuttee at
  // event i; false when the event is skipped.
  static bool cutter_tangents_(bool consider_touch, const Edit_shape& shape, const Events& events, int i, Point_2D& a,
                               Point_2D& b);
  static void cuttee_tangents_(const Edit_shape& shape, const cut_event& e, Point_2D& c, Point_2D& d);
  // The side flag of a contact from its four directions: 0 left, 1 right,
  // -1 skipped; `touch` tells a touch from a crossing.
  static int classify_(const Point_2D& a, const Point_2D& b, const Point_2D& c, const Point_2D& d, bool& touch);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
