// The directed offset plugin of directed_offset_plugin.h.
#include "geocoding/plugins/directed_offset_plugin.h"

#include <cmath>
#include <cwctype>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/street_offsets.h"
#include "geocoding/store/geometry_utils.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/variant.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr double offset_degrees_per_radian_ = 57.29577951308232;
constexpr double offset_radians_per_degree_ = 0.017453292519943295;
constexpr int offset_text_digits_ = 8;

// Reads one input as a double; a value with no number form makes the conversion throw.
double offset_number_(Value_buffer* inputs, unsigned index) {
  Variant v;
  inputs->get_value(index, v);
  return static_cast<double>(v);
}

}  // namespace

void Plugin_directed_offset::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                        const std::unordered_map<std::string, unsigned>&) {
  const std::shared_ptr<Geometry::Spatial_reference> reference = locator_spatial_reference(settings);
  // The number of reference units in one metre, used only by the projected branch of do_calculate.
  // For a reference in feet it is about 3.28, so 100 metres become about 328 units.
  units_per_meter_ = get_distance_in_units(reference, Unit_type::meters, 1.0);
  // Anything not projected is handled as degrees.
  is_geographic_ = reference->get_coordinate_system_type() != Geometry::Spatial_reference::projected;
}

std::shared_ptr<Candidate> Plugin_directed_offset::do_calculate(double distance, Unit_type unit, double bearing,
                                                                const std::shared_ptr<Candidate>& source) const {
  const std::shared_ptr<Geometry::Geometry> geometry = source->get_geometry();
  // These checks must precede the cast below, which is unchecked and valid only for a point.
  if (!geometry || geometry->get_geometry_type() != Geometry::Geometry::point || geometry->is_empty())
    throw Geocode_exception(Geocode_error::cannot_compute);
  const auto& from = static_cast<const Geometry::Point&>(*geometry);
  const Geometry::Point_2D xy = from.get_xy();
  double meters = 0.0;
  double radians = 0.0;
  // Yields the same distance in both forms: metres for projected references, an angle for
  // geographic ones.
  to_std_units(distance, unit, meters, radians);
  // Compass bearings run clockwise from north, but cos and sin expect counter-clockwise angles
  // from east. Bearing 0 becomes 90 degrees, giving a pure y step, and bearing 90 becomes 0,
  // giving a pure x step.
  const double a = -(bearing - 90.0) * offset_radians_per_degree_;
  double x = xy.x;
  double y = xy.y;
  if (is_geographic_) {
    // A degree of longitude shrinks with the cosine of the latitude, so the x step is widened to
    // match. At latitude 60 the cosine is 0.5, and an eastward offset of 0.001 degrees adds 0.002
    // to x.
    x += std::cos(a) * (radians * offset_degrees_per_radian_) / std::cos(xy.y * offset_radians_per_degree_);
    y += std::sin(a) * (radians * offset_degrees_per_radian_);
  } else {
    x += std::cos(a) * meters * units_per_meter_;
    y += std::sin(a) * meters * units_per_meter_;
  }
  auto point = std::make_shared<Geometry::Point>(x, y);
  // Height is carried over unchanged, and a source without z gives a point without z.
  if (from.has_attribute(Geometry::Vertex_description::z)) point->set_z(from.get_z());

  auto candidate = std::make_shared<Candidate>();
  candidate->set_geometry(point);
  std::string origin;
  Common::String_utils::wstring_to_string(source->get_text(), origin);
  // Trims white space at both ends; the casts to unsigned char are needed because isspace is
  // undefined for negative char values.
  std::size_t first = 0;
  std::size_t last = origin.size();
  while (first < last && std::isspace(static_cast<unsigned char>(origin[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(origin[last - 1]))) --last;
  origin = origin.substr(first, last - first);
  // A source with blank text is described by its coordinates instead. These are the starting xy,
  // not the shifted x and y, since the text names where the offset begins.
  if (origin.empty()) {
    Common::String_utils::append_double(xy.x, offset_text_digits_, origin);
    origin += ", ";
    Common::String_utils::append_double(xy.y, offset_text_digits_, origin);
  }
  std::string text = "Offset ";
  Common::String_utils::append_double(distance, offset_text_digits_, text);
  text += ' ';
  text += unit_name(unit);
  text += " bearing ";
  Common::String_utils::append_double(bearing, offset_text_digits_, text);
  text += " degrees from (" + origin + ")";
  std::wstring wide;
  Common::String_utils::string_to_wstring(text, wide);
  candidate->set_text(wide);
  std::wstring units;
  Common::String_utils::string_to_wstring(unit_name(unit), units);
  // The inputs are also kept as properties in the caller's own unit, not in metres, so they can be
  // read back without parsing the text.
  candidate->set_property("Distance", Variant(distance));
  candidate->set_property("Units", Variant(std::move(units)));
  candidate->set_property("Bearing", Variant(bearing));
  candidate->set_score(source->get_score());
  candidate->add_source_candidate(source);
  return candidate;
}

void Plugin_directed_offset::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  // Emptied first, so every throw below leaves an empty result rather than a stale one.
  result = Variant();
  if (!inputs || inputs->size() != 4) throw Geocode_exception(Geocode_error::cannot_compute);
  // Distance, bearing and unit are converted before the target is looked at, so a bad one throws
  // even when the array is empty.
  const double distance = offset_number_(inputs, 0);
  const double bearing = offset_number_(inputs, 2);
  Variant v;
  inputs->get_value(1, v);
  const auto unit = static_cast<Unit_type>(v);
  Variant target;
  inputs->get_value(3, target);
  if (target.type == Variant::Variant_type::candidate) {
    result = Variant(do_calculate(distance, unit, bearing, target.get_candidate()));
  } else if (target.type == Variant::Variant_type::array) {
    // Results gather in a local vector and reach result only when all have succeeded. One element
    // without a point fails the whole call, while an empty array gives an empty array.
    std::vector<Variant> out;
    out.reserve(target.items.size());
    for (const Variant& item : target.items) out.emplace_back(do_calculate(distance, unit, bearing, item.get_candidate()));
    result = Variant(std::move(out));
  } else {
    throw Geocode_exception(Geocode_error::cannot_compute);
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
