// The intersection plugin of intersection_plugin.h.
#include "geocoding/plugins/intersection_plugin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/variant.h"
#include "geometry/model/multi_vertex_geometry.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Passed to Candidate::get_value in place of a field number to get the shape.
constexpr std::uint32_t intersection_shape_field_ = 0xFFFFFFFF;
// About 2.2e-16, so for coordinates of magnitude 1 or more only identical doubles count as equal:
// 10.0 and 10.0000001 are different places.
constexpr double intersection_tolerance_ = std::numeric_limits<double>::epsilon();

// -1, 0 or 1; a difference below the tolerance, or NaN, is equal.
int intersection_compare_coordinate_(double a, double b) {
  const double d = a - b;
  if (std::isnan(d) || std::fabs(d) < intersection_tolerance_) return 0;
  return d < 0 ? -1 : 1;
}

// An end without z counts as lying at height 0, so it can meet an end with z only where that z is
// 0 too.
double intersection_z_(const Geometry::Point& p) {
  return p.has_attribute(Geometry::Vertex_description::z) ? p.get_z() : 0.0;
}

// Orders by x, then y, then z. Both sorts and the merge in calculate must use this same order, or
// the merge would step past ends that coincide.
int intersection_compare_ends_(const Plugin_intersection::Street_end& a, const Plugin_intersection::Street_end& b) {
  const Geometry::Point_2D pa = a.point.get_xy();
  const Geometry::Point_2D pb = b.point.get_xy();
  int c = intersection_compare_coordinate_(pa.x, pb.x);
  if (c == 0) c = intersection_compare_coordinate_(pa.y, pb.y);
  if (c == 0) c = intersection_compare_coordinate_(intersection_z_(a.point), intersection_z_(b.point));
  return c;
}

// The index is a position in the unsorted input array; at() throws for one outside it.
std::shared_ptr<Candidate> intersection_candidate_at_(const Variant& array, std::int32_t index) {
  return array.items.at(static_cast<std::size_t>(index)).get_candidate();
}

}  // namespace

void Plugin_intersection::collect_street_ends(const Variant& candidates, std::vector<Street_end>& ends) {
  if (candidates.type != Variant::Variant_type::array) return;
  for (std::size_t i = 0; i < candidates.items.size(); ++i) {
    const std::shared_ptr<Candidate> candidate = candidates.items[i].get_candidate();
    Variant shape;
    candidate->get_value(intersection_shape_field_, shape);
    if (shape.type != Variant::Variant_type::geometry || !shape.geometry)
      throw std::runtime_error(variant_casting_issue);
    // Only multi-path types pass, which is what makes the unchecked cast below valid.
    if (!Geometry::Geometry::is_multi_path(shape.geometry->get_geometry_type()))
      throw Geocode_exception(Geocode_error::cannot_compute);
    const auto& path = static_cast<const Geometry::Multi_vertex_geometry&>(*shape.geometry);
    const int count = path.get_point_count();
    // A path without vertices has no ends: a wrong input, as other shapes.
    if (count <= 0) throw Geocode_exception(Geocode_error::cannot_compute);
    // Each candidate adds two entries, start first: the one at position 3 gives (3, start) and (3,
    // end). Keeping the position in the entry lets calculate sort the ends and still find their
    // street.
    for (const bool is_start : {true, false}) {
      Street_end end;
      path.get_point_by_val(is_start ? 0 : count - 1, end.point);
      end.own_index[0] = static_cast<std::int32_t>(i);
      end.own_is_start[0] = is_start;
      ends.push_back(end);
    }
  }
}

void Plugin_intersection::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  if (!inputs || inputs->size() != 2) throw Geocode_exception(Geocode_error::invalid_configuration);
  Variant side_a;
  Variant side_b;
  inputs->get_value(0, side_a);
  inputs->get_value(1, side_b);
  if (side_a.type != Variant::Variant_type::array || side_b.type != Variant::Variant_type::array)
    throw Geocode_exception(Geocode_error::cannot_compute);
  // This return leaves result untouched, whereas two filled arrays without a common end give an
  // empty array at the bottom.
  if (side_a.items.empty() || side_b.items.empty()) return;

  std::vector<Street_end> ends_a;
  std::vector<Street_end> ends_b;
  collect_street_ends(side_a, ends_a);
  collect_street_ends(side_b, ends_b);
  const auto before = [](const Street_end& a, const Street_end& b) { return intersection_compare_ends_(a, b) < 0; };
  // The sort is stable, so streets ending at the same place keep their input order and the pairing
  // below is repeatable.
  std::stable_sort(ends_a.begin(), ends_a.end(), before);
  std::stable_sort(ends_b.begin(), ends_b.end(), before);

  std::vector<std::size_t> matched;
  // Merges the two sorted lists, moving on in the list whose end is smaller. With x values 1, 3, 5
  // against 3, 4, 5 and equal y and z, 1 is skipped, 3 matches, 4 is skipped and 5 matches.
  for (std::size_t ia = 0, ib = 0; ia < ends_a.size() && ib < ends_b.size();) {
    const int c = intersection_compare_ends_(ends_a[ia], ends_b[ib]);
    if (c < 0) {
      ++ia;
    } else if (c > 0) {
      ++ib;
    } else {
      Street_end& a = ends_a[ia];
      const Street_end& b = ends_b[ib];
      // Tested before anything is copied, because other_index and other_is_start are fixed arrays
      // of max_other_entries.
      if (static_cast<unsigned>(a.other_count + b.own_count) > max_other_entries)
        throw Geocode_exception(Geocode_error::cannot_compute);
      for (std::int32_t k = 0; k < b.own_count; ++k) {
        a.other_index[a.other_count] = b.own_index[k];
        a.other_is_start[a.other_count] = b.own_is_start[k];
        ++a.other_count;
      }
      matched.push_back(ia);
      // Both lists advance, so coinciding ends pair off one to one: three ends of the first array
      // and two of the second at one point give two matches.
      ++ia;
      ++ib;
    }
  }

  std::vector<Variant> out;
  for (const std::size_t m : matched) {
    const Street_end& end = ends_a[m];
    // Each own entry is combined with each other entry, so a match yields own_count times
    // other_count crossings.
    for (std::int32_t ka = 0; ka < end.own_count; ++ka) {
      const std::shared_ptr<Candidate> a = intersection_candidate_at_(side_a, end.own_index[ka]);
      for (std::int32_t kb = 0; kb < end.other_count; ++kb) {
        const std::shared_ptr<Candidate> b = intersection_candidate_at_(side_b, end.other_index[kb]);
        auto crossing = std::make_shared<Candidate>();
        crossing->set_text(a->get_text() + L" & " + b->get_text());
        // The plain mean: streets scoring 90 and 70 give a crossing of 80.
        crossing->set_score((a->get_score() + b->get_score()) * 0.5);
        crossing->set_geometry(std::make_shared<Geometry::Point>(end.point));
        // Written to the street candidate itself, which the crossing keeps as a source. 0 is the
        // first vertex and 100 the last, the same scale as the percent input of
        // Plugin_interpolate.
        a->set_property("Pct_along", Variant(end.own_is_start[ka] ? 0.0 : 100.0));
        b->set_property("Pct_along", Variant(end.other_is_start[kb] ? 0.0 : 100.0));
        crossing->add_source_candidate(a);
        crossing->add_source_candidate(b);
        out.emplace_back(std::move(crossing));
      }
    }
  }
  result = Variant(std::move(out));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
