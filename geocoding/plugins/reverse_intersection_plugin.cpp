// The reverse intersection plugin of reverse_intersection_plugin.h.
#include "geocoding/plugins/reverse_intersection_plugin.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/street_offsets.h"
#include "geocoding/store/geometry_utils.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr double reverse_intersection_far_ = std::numeric_limits<double>::max();
constexpr double reverse_intersection_radians_per_degree_ = 0.017453292519943295;

Geometry::Point_2D reverse_intersection_point_of_(const Candidate& end) {
  const std::shared_ptr<Geometry::Geometry> g = const_cast<Candidate&>(end).get_geometry();
  if (!g || g->get_geometry_type() != Geometry::Geometry::point) throw Geocode_exception(Geocode_error::cannot_compute);
  return static_cast<const Geometry::Point&>(*g).get_xy();
}

}  // namespace

Plugin_reverse_intersection::Plugin_reverse_intersection()
    : location_(reverse_intersection_far_, reverse_intersection_far_), best_distance_(reverse_intersection_far_) {}

void Plugin_reverse_intersection::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                             const std::unordered_map<std::string, unsigned>& field_indexes) {
  name_field_indexes_.clear();
  best_distance_ = reverse_intersection_far_;
  max_distance_ = 0.0;
  longitude_scale_ = 1.0;
  location_ = Geometry::Point_2D(reverse_intersection_far_, reverse_intersection_far_);
  is_geographic_ = true;
  spatial_reference_ = locator_spatial_reference(settings);
  is_geographic_ = spatial_reference_->get_coordinate_system_type() != Geometry::Spatial_reference::projected;

  Variant names;
  if (!settings.get_property("FeatureNameFields", names) || names.type == Variant::Variant_type::empty) return;
  if (names.type != Variant::Variant_type::array) names = Variant(std::vector<Variant>{names});
  for (const Variant& item : names.items) {
    std::string name;
    Common::String_utils::wstring_to_string(static_cast<std::wstring>(item), name);
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && std::isspace(static_cast<unsigned char>(name[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(name[last - 1]))) --last;
    const auto found = field_indexes.find(name.substr(first, last - first));
    if (found == field_indexes.end())
      throw Geocode_exception::with_detail(Geocode_error::invalid_configuration,
                                           "FeatureNameFields names no datasource field: " + quoted_name(name));
    name_field_indexes_.push_back(found->second);
  }
}

void Plugin_reverse_intersection::start_session(Value_buffer* inputs) {
  intersection_pair_.clear();
  street_ends_.clear();
  best_distance_ = reverse_intersection_far_;
  if (!inputs || inputs->size() != 2) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant query;
  inputs->get_value(0, query);
  if (query.type != Variant::Variant_type::geometry) throw std::runtime_error(variant_casting_issue);
  Variant distance;
  inputs->get_value(1, distance);
  max_distance_ = static_cast<double>(distance);
  // Only a single, non-empty point locates a session.
  if (!query.geometry || query.geometry->get_geometry_type() != Geometry::Geometry::point || query.geometry->is_empty())
    throw Geocode_exception(Geocode_error::cannot_compute);
  location_ = static_cast<const Geometry::Point&>(*query.geometry).get_xy();
  if (is_geographic_) longitude_scale_ = std::cos(reverse_intersection_radians_per_degree_ * location_.y);
}

bool Plugin_reverse_intersection::same_names_(Candidate& a, Candidate& b) const {
  for (const unsigned index : name_field_indexes_) {
    Variant va;
    Variant vb;
    a.get_value(index, va);
    b.get_value(index, vb);
    if (!(va == vb)) return false;
  }
  return true;
}

void Plugin_reverse_intersection::calculate(Value_buffer* inputs, Property_set*, Variant&) {
  if (!inputs || inputs->size() != 1) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant input;
  inputs->get_value(0, input);
  const std::shared_ptr<Candidate> street = input.get_candidate();
  if (!street) throw std::runtime_error(variant_casting_issue);

  bool named = false;
  for (const unsigned index : name_field_indexes_) {
    Variant v;
    street->get_value(index, v);
    if (!gc_trim(static_cast<std::wstring>(v)).empty()) {
      named = true;
      break;
    }
  }
  // Streets without a name never form intersections.
  if (!named) return;

  const std::shared_ptr<Database_record> record = street->get_record();
  std::shared_ptr<Geometry::Geometry> shape;
  if (!record || !record->get_geometry(&shape) || !shape ||
      !Geometry::Geometry::is_multi_path(shape->get_geometry_type()))
    throw Geocode_exception(Geocode_error::cannot_compute);
  const auto& path = static_cast<const Geometry::Multi_vertex_geometry&>(*shape);
  const int count = path.get_point_count();
  if (count <= 0) throw Geocode_exception(Geocode_error::cannot_compute);

  for (const int vertex : {0, count - 1}) {
    Geometry::Point v;
    path.get_point_by_val(vertex, v);
    const Geometry::Point_2D xy = v.get_xy();
    const double d = approx_geo_dist(location_, xy, longitude_scale_);
    if (!(d < best_distance_ && d <= max_distance_)) continue;
    auto end = std::make_shared<Candidate>();
    end->set_geometry(std::make_shared<Geometry::Point>(v));
    end->add_source_candidate(street);

    std::shared_ptr<Candidate> match;
    for (const std::shared_ptr<Candidate>& known : street_ends_) {
      const Geometry::Point_2D k = reverse_intersection_point_of_(*known);
      if (k.x == xy.x && k.y == xy.y) {
        match = known;
        break;
      }
    }
    if (!match) {
      street_ends_.push_back(std::move(end));
      continue;
    }
    // Two pieces of one street meet here: no intersection.
    if (same_names_(*match->get_source_candidate(0), *street)) continue;
    intersection_pair_ = {match, end};
    best_distance_ = d;
    for (std::size_t i = 0; i < street_ends_.size();) {
      if (approx_geo_dist(location_, reverse_intersection_point_of_(*street_ends_[i]), longitude_scale_) >
          best_distance_) {
        street_ends_[i] = std::move(street_ends_.back());
        street_ends_.pop_back();
      } else {
        ++i;
      }
    }
  }
}

void Plugin_reverse_intersection::finish_session(Property_set*, Variant& result) {
  if (intersection_pair_.size() == 2 && intersection_pair_[1]->get_source_candidates_count() > 0) {
    const std::shared_ptr<Candidate>& remembered = intersection_pair_[0];
    remembered->add_source_candidate(intersection_pair_[1]->get_source_candidate(0));
    result = Variant(remembered);
  }
  intersection_pair_.clear();
  street_ends_.clear();
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
