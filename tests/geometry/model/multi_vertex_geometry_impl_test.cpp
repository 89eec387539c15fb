/*
 * Checks the vertex storage that point collections, polylines and polygons share. Values sit in
 * one stream per attribute, and envelopes, lengths, areas and the simplicity record are derived
 * from them and kept until an edit makes them out of date. The tests therefore alternate reads and
 * edits, and some go past the handle to the storage for calls such as installing a stream or
 * importing an envelope. The last test runs const reads from several threads on one polygon and
 * expects them to agree without moving its change counter.
 */
#include "geometry/model/multi_vertex_geometry_impl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/storage/attribute_stream_base.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Semantics = Vertex_description::Semantics;

// Gives mutable access to the storage that g still owns. The reference must not outlive g.
Multi_vertex_geometry_impl& storage(Multi_vertex_geometry& g) {
  return static_cast<Multi_vertex_geometry_impl&>(*g.get_impl_());
}

// Point i is (i, 2i), so a coordinate read back also shows which point it came from.
Multi_point multi_vertex_geometry_impl_points(int n) {
  Multi_point mp;
  for (int i = 0; i < n; ++i) mp.add(i, 2 * i);
  return mp;
}

TEST(Multi_vertex_geometry_impl, simplicity_record) {
  Multi_point mp = multi_vertex_geometry_impl_points(3);
  Multi_vertex_geometry_impl& s = storage(mp);
  // Starts at a value that cannot be a result, to show that the call writes 0 when nothing is
  // recorded.
  double tolerance = -1;
  EXPECT_EQ(-1, s.get_is_simple(0.0, tolerance));
  EXPECT_EQ(0.0, tolerance);
  s.set_is_simple(2, 0.01, false);
  // A positive record made at 0.01 also answers for smaller tolerances, and the call reports the
  // 0.01. At 0.1 the record says nothing, so the result is -1.
  EXPECT_EQ(2, s.get_is_simple(0.001, tolerance));
  EXPECT_EQ(0.01, tolerance);
  EXPECT_EQ(-1, s.get_is_simple(0.1, tolerance));
  s.set_is_simple(1, 0.01, false);
  EXPECT_EQ(1, s.get_is_simple(0.0, tolerance));
  // A recorded 0 is not carried down to a smaller tolerance: asking at 0 gives unknown again.
  s.set_is_simple(0, 0.01, false);
  EXPECT_EQ(-1, s.get_is_simple(0.0, tolerance));
  EXPECT_THROW(s.set_is_simple(3, 0.0, false), Geometry_exception);
  s.set_is_simple(2, 0.0, false);
  mp.set_xy(0, 5, 5);  // any vertex edit makes simplicity unknown
  EXPECT_EQ(-1, s.get_is_simple(0.0, tolerance));
}

TEST(Multi_vertex_geometry_impl, state_flag_advances_once_between_reads) {
  Multi_point mp = multi_vertex_geometry_impl_points(2);
  // This read settles the edits that built the points, so the counts below start from a stable
  // value.
  const int before = mp.get_state_flag();
  EXPECT_EQ(before, mp.get_state_flag());
  mp.set_xy(0, 1, 1);
  EXPECT_EQ(before + 1, mp.get_state_flag());
  // Two edits with no read between them advance the flag by one in total, so it tells that
  // something changed, not how often.
  mp.set_xy(0, 2, 2);
  mp.set_xy(1, 2, 2);
  EXPECT_EQ(before + 2, mp.get_state_flag());
}

TEST(Multi_vertex_geometry_impl, growth_sizes_streams) {
  struct Case {
    int points, capacity;
  };
  // Spare room depends on size: 2 points reserve 1.5 times as much, 6 points twice and 201 points
  // 4/3.
  for (Case c : {Case{2, 3}, Case{6, 12}, Case{201, 268}}) {
    Multi_point_impl mp;
    mp.resize(c.points);
    // Positions store x and y for each point, so the stream is twice the capacity: 201 points give
    // 536 values.
    EXPECT_EQ(2 * c.capacity, mp.get_attribute_stream_ref(Semantics::position)->get_size()) << c.points;
  }
}

TEST(Multi_vertex_geometry_impl, attributes_added_later_take_defaults) {
  Multi_point mp = multi_vertex_geometry_impl_points(4);
  mp.add_attribute(Semantics::m);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isnan(mp.get_attribute_as_dbl(Semantics::m, i, 0)));
  // An absent attribute reads as its default, 0 for z, without being added. The component and the
  // point index are still checked, as the next two lines show.
  EXPECT_EQ(0.0, mp.get_attribute_as_dbl(Semantics::z, 0, 0));
  EXPECT_THROW(mp.get_attribute_as_dbl(Semantics::z, 0, 1), std::out_of_range);
  EXPECT_THROW(mp.get_attribute_as_dbl(Semantics::z, 4, 0), std::out_of_range);
  EXPECT_EQ(3.0, mp.get_xy(3).x);
  // Dropping m rearranges the attributes but must leave the positions alone.
  mp.drop_attribute(Semantics::m);
  EXPECT_EQ(6.0, mp.get_xy(3).y);
}

TEST(Multi_vertex_geometry_impl, whole_points_in_and_out) {
  Multi_point mp = multi_vertex_geometry_impl_points(3);
  Point p(10, 20);
  p.set_m(4.0);
  // Storing a point with m adds m to all points. Those not written hold NaN.
  mp.set_point_by_val(1, p);
  EXPECT_TRUE(mp.has_attribute(Semantics::m));
  EXPECT_TRUE(std::isnan(mp.get_attribute_as_dbl(Semantics::m, 0, 0)));
  Point out;
  mp.get_point_by_val(1, out);
  // The receiving point takes over the full description of the geometry, whatever it had before.
  EXPECT_EQ(mp.get_description(), out.get_description());
  EXPECT_EQ(20.0, out.get_xy().y);
  EXPECT_EQ(4.0, out.get_m());
  // Vertex 2 still has NaN for m, which would spread into the interpolated value. With 8 in place,
  // m becomes 0.75·4 + 0.25·8 = 5.
  mp.set_attribute(Semantics::m, 2, 0, 8.0);
  storage(mp).interpolate_two_vertices_(1, 2, 0.25, out);
  EXPECT_EQ(8.0, out.get_xy().x);  // 0.75·10 + 0.25·2
  EXPECT_EQ(5.0, out.get_m());
  EXPECT_THROW(storage(mp).interpolate_two_vertices_(1, 3, 0.5, out), std::out_of_range);
  EXPECT_THROW(mp.set_point_by_val(0, Point()), std::invalid_argument);
  EXPECT_THROW(mp.get_point_by_val(3, out), std::out_of_range);
}

TEST(Multi_vertex_geometry_impl, query_coordinates_ranges) {
  Multi_point mp = multi_vertex_geometry_impl_points(5);
  Point_2D out[10];
  // The result is the end index, not the number copied: starting at 3 returns 5, though only two
  // points are written.
  EXPECT_EQ(5, mp.query_coordinates(out, 10, 3, -1));
  EXPECT_EQ(3.0, out[0].x);
  EXPECT_EQ(4.0, out[1].x);
  // The buffer size limits the range even when the end is left open, so only points 0 and 1 are
  // copied.
  EXPECT_EQ(2, mp.query_coordinates(out, 2, 0, -1));
  // A begin equal to the count is refused here, yet 0 is accepted for an empty geometry, which
  // returns 0.
  EXPECT_THROW(mp.query_coordinates(out, 10, 5, -1), std::invalid_argument);
  EXPECT_THROW(mp.query_coordinates(out, 10, -1, -1), std::invalid_argument);
  EXPECT_EQ(0, Multi_point().query_coordinates(out, 10, 0, -1));
  EXPECT_EQ(5u, mp.get_coordinates_2D().size());
}

TEST(Multi_vertex_geometry_impl, streams_of_empty_and_absent_attributes) {
  Multi_point empty;
  empty.add_attribute(Semantics::z);
  try {
    // Having the attribute is not enough: an empty geometry has no stream to hand out and fails
    // with its own reason.
    empty.get_attribute_stream_ref(Semantics::z);
    FAIL();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::empty_geometry, e.reason);
  }
  Multi_point mp = multi_vertex_geometry_impl_points(2);
  expect_throw_with_message<std::logic_error>([&] { mp.get_attribute_stream_ref(Semantics::m); },
                                              "AttributeStream : Geometry does not have the attribute");
  // The length matches the two points, so it is the element type that makes this stream unfit for
  // m.
  EXPECT_THROW(storage(mp).set_attribute_stream_ref(Semantics::m, Attribute_stream_base::create_index_stream(2)),
               std::invalid_argument);
  // Installing a stream of the right type also adds the attribute, which the geometry lacked until
  // now.
  storage(mp).set_attribute_stream_ref(Semantics::m, Attribute_stream_base::create_double_stream(2, 7.0));
  EXPECT_EQ(7.0, mp.get_attribute_as_dbl(Semantics::m, 1, 0));
}

TEST(Multi_vertex_geometry_impl, copy_takes_values_and_verifies_on_growth) {
  Multi_point source = multi_vertex_geometry_impl_points(3);
  source.add_attribute(Semantics::z);
  Multi_point copy;
  source.copy_to(copy);
  EXPECT_TRUE(copy.equals(source));
  copy.add(10, 10, 4);  // grows the copied streams before writing
  EXPECT_EQ(4, copy.get_point_count());
  EXPECT_EQ(4.0, copy.get_xyz(3).z);
  EXPECT_EQ(3, source.get_point_count());
  Polyline line;
  EXPECT_THROW(source.copy_to(line), std::invalid_argument);
}

TEST(Multi_vertex_geometry_impl, equality_at_storage_level) {
  Multi_point a, b;
  Polyline line;
  EXPECT_TRUE(storage(a).equals(*line.get_impl_()));  // kinds are checked by the handles
  EXPECT_FALSE(a.equals(line));
  EXPECT_FALSE(multi_vertex_geometry_impl_points(1).equals(a));
  Multi_point with_id = multi_vertex_geometry_impl_points(2), without_id = multi_vertex_geometry_impl_points(2);
  with_id.add_attribute(Semantics::id);
  // Coordinates are identical here, so the extra attribute alone makes the two unequal.
  EXPECT_FALSE(with_id.equals(without_id));
  EXPECT_TRUE(multi_vertex_geometry_impl_points(3).equals(multi_vertex_geometry_impl_points(3)));
  EXPECT_EQ(multi_vertex_geometry_impl_points(3).get_hash_code(), multi_vertex_geometry_impl_points(3).get_hash_code());
}

TEST(Multi_vertex_geometry_impl, envelope_with_attribute_intervals) {
  Multi_point mp;
  Envelope_2D box;
  mp.query_envelope(box);
  EXPECT_TRUE(box.is_empty());
  // With no points there is no range, so the z interval is empty instead of being 0 to 0.
  EXPECT_TRUE(mp.query_interval(Semantics::z, 0).is_empty());
  mp.add(1, 5, -2);
  mp.add(3, 2, 7);
  mp.query_envelope(box);
  EXPECT_EQ(1.0, box.xmin);
  EXPECT_EQ(5.0, box.ymax);
  EXPECT_EQ(-2.0, mp.query_interval(Semantics::z, 0).vmin);
  EXPECT_EQ(7.0, mp.query_interval(Semantics::z, 0).vmax);
  // The envelope was cached by the queries above, so this edit must discard both the box and the z
  // interval. The points are now (-1, 0, 9) and (3, 2, 7).
  mp.set_xyz(0, Point_3D(-1, 0, 9));
  mp.query_envelope(box);
  EXPECT_EQ(-1.0, box.xmin);
  EXPECT_EQ(9.0, mp.query_interval(Semantics::z, 0).vmax);
  Envelope full;
  mp.query_envelope(full);
  EXPECT_EQ(mp.get_description(), full.get_description());

  Envelope imported(mp.get_description());
  imported.set_coords(-10, -10, 10, 10);
  // An imported envelope is taken as given: xmin now reads -10 although the smallest x is -1. Its
  // description must match that of the geometry, so the plain one below is refused.
  storage(mp).SetEnvelopeForImport(imported);
  mp.query_envelope(box);
  EXPECT_EQ(-10.0, box.xmin);
  EXPECT_THROW(storage(mp).SetEnvelopeForImport(Envelope(0, 0, 1, 1)), std::invalid_argument);
}

TEST(Geometry_accelerators, eligibility) {
  Polygon small, large;
  small.start_path(0, 0);
  large.start_path(0, 0);
  // With the start point this makes 19 vertices, and the next loop makes 20, the two sides of the
  // quad tree limit.
  for (int i = 1; i < 19; ++i) small.line_to(i, i % 2);
  for (int i = 1; i < 20; ++i) large.line_to(i, i % 2);
  EXPECT_FALSE(Geometry_accelerators::can_use_quad_tree(small));
  EXPECT_TRUE(Geometry_accelerators::can_use_quad_tree(large));
  EXPECT_TRUE(Geometry_accelerators::can_use_rasterized_geometry(small));
  EXPECT_FALSE(Geometry_accelerators::can_use_rasterized_geometry(Polygon()));
  // Thirty points are plenty, so the refusal comes from the kind of geometry and not from its
  // size.
  EXPECT_FALSE(Geometry_accelerators::can_use_rasterized_geometry(multi_vertex_geometry_impl_points(30)));
}

// Const readers on several threads fill the caches once and agree; the
// change counter does not move for reads.
TEST(Multi_vertex_geometry_impl, cached_values_under_concurrent_readers) {
  Polygon ring;
  // An even count puts vertex 10000 at the angle -π, where x is exactly -1. That is the xmin every
  // reader must see.
  const int n = 20000;
  ring.start_path(1, 0);
  for (int i = 1; i < n; ++i) {
    const double a = -2.0 * M_PI * i / n;  // clockwise: exterior
    ring.line_to(std::cos(a), std::sin(a));
  }
  // The first read absorbs the edits that built the ring, so the second is a fixed baseline for
  // the check at the end.
  ring.get_state_flag();
  const int state = ring.get_state_flag();
  std::vector<std::thread> readers;
  // Each reader writes only to its own slot and the vectors never grow, so the results need no
  // lock.
  std::vector<double> lengths(8), areas(8), xmins(8);
  std::vector<int> exteriors(8), closed(8);
  for (int t = 0; t < 8; ++t)
    readers.emplace_back([&, t] {
      Envelope_2D box;
      ring.query_envelope(box);
      xmins[t] = box.xmin;
      lengths[t] = ring.calculate_length_2D();
      areas[t] = ring.calculate_area_2D();
      const auto* impl = static_cast<const Multi_path_impl*>(ring.get_impl_());
      // Path flags are read unlocked while the OGC update rewrites the
      // exterior bit of the same byte.
      if (t % 2 == 1)
        for (int k = 0; k < 20000; ++k) closed[t] += impl->is_closed_path(0) ? 1 : 0;
      exteriors[t] = impl->get_OGC_polygon_count();
      double tolerance;
      // Every reader records the same values, so their order does not matter, and the record must
      // not count as an edit.
      static_cast<const Multi_path_impl*>(ring.get_impl_())->set_is_simple(1, 0.5, false);
      static_cast<const Multi_path_impl*>(ring.get_impl_())->get_is_simple(0.0, tolerance);
    });
  // All threads must finish before the results are read, and before the vectors and the ring they
  // refer to go away.
  for (auto& r : readers) r.join();
  for (int t = 0; t < 8; ++t) {
    // Exact equality is intended, since all readers should get the same stored number.
    EXPECT_EQ(lengths[0], lengths[t]);
    EXPECT_EQ(areas[0], areas[t]);
    EXPECT_EQ(-1.0, xmins[t]);
    EXPECT_EQ(1, exteriors[t]);
    EXPECT_EQ(t % 2 == 1 ? 20000 : 0, closed[t]);
  }
  // A regular 20000-gon falls short of the circle by about 3e-8 in length and 5e-8 in area, well
  // within the limit.
  EXPECT_NEAR(2 * M_PI, lengths[0], 1e-6);
  EXPECT_NEAR(M_PI, areas[0], 1e-6);
  EXPECT_EQ(state, ring.get_state_flag());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
