// The house generation plugin of house_generation_plugin.h.
#include "geocoding/plugins/house_generation_plugin.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/database_record.h"
#include "geocoding/store/geometry_utils.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Room of the fixed text buffers the range is parsed in.
constexpr std::size_t house_generation_buffer_size = 64;

// An empty name goes to the end iterator without a lookup, so an empty setting and an unknown
// field fail through the same exception.
int house_generation_field_(Property_set& settings, const char* key,
                            const std::unordered_map<std::string, unsigned>& field_indexes) {
  std::string name;
  get_property(settings, key, std::string(), name);
  const auto found = name.empty() ? field_indexes.end() : field_indexes.find(name);
  if (found == field_indexes.end())
    throw Geocode_exception::with_detail(Geocode_error::invalid_configuration,
                                         std::string(key) + " names no datasource field: " + quoted_name(name));
  return static_cast<int>(found->second);
}

}  // namespace

void Plugin_generate_houses_from_range::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                                   const std::unordered_map<std::string, unsigned>& field_indexes) {
  from_field_index_ = house_generation_field_(settings, "FromField", field_indexes);
  to_field_index_ = house_generation_field_(settings, "ToField", field_indexes);
  side_field_index_ = house_generation_field_(settings, "SideField", field_indexes);
  // The spatial reference has to be set before the offsets, because offsets_.read takes it as an
  // argument; the geographic flag is derived from it as well.
  spatial_reference_ = locator_spatial_reference(settings);
  offsets_.read(settings, spatial_reference_);
  is_geographic_ = spatial_reference_->get_coordinate_system_type() != Geometry::Spatial_reference::projected;
}

// Works in two passes: validate_USPS_range counts the agreeing groups, then the loop walks from
// the front, collecting equal groups as text and a differing one as numbers. 'N100A' and 'N198A'
// give the prefix 'N', the numbers 100 and 198 and the suffix 'A'.
bool Plugin_generate_houses_from_range::USPS_range_parse(wchar_t* from, wchar_t* to, int& from_number,
                                                         int& to_number, std::wstring& prefix, std::wstring& suffix,
                                                         Range_type& type) {
  prefix.clear();
  suffix.clear();
  type = Range_type::numeric;
  Parsed_range_groups f;
  Parsed_range_groups t;
  if (!Parsed_range_groups::parse_range(from, true, f) || !Parsed_range_groups::parse_range(to, true, t)) return false;
  unsigned count = 0;
  double ratio = 1.0;
  // Only `count` is used from this comparison; the ratio and the return value are dropped. With
  // the default parity no odd or even rule applies, so 100 to 199 passes as well as 100 to 198.
  Parsed_range_groups::validate_USPS_range(f, t, count, Enum_parity::parity_default, ratio, false, -1.0);
  const std::size_t nf = f.groups.size();
  const std::size_t nt = t.groups.size();
  if (nf == 0 && nt == 0) return false;
  if (nf == 1 && nt == 1 && f.groups[0].type == Range_type::numeric && t.groups[0].type == Range_type::numeric &&
      Geocoding::stol(f.groups[0].text, nullptr) == 0 && Geocoding::stol(t.groups[0].text, nullptr) == 0)
    return false;
  std::size_t n = std::min(nf, nt);
  if (nf == nt || (nt == nf + 1 && t.groups.back().type == Range_type::alpha)) n = count;
  bool varied = false;
  for (std::size_t i = 0; i < n; ++i) {
    const Group_info& a = f.groups[i];
    const Group_info& b = t.groups[i];
    if (a.type != b.type) return false;
    if (a.text == b.text) {
      (varied ? suffix : prefix) += b.text;
      continue;
    }
    if (a.type == Range_type::separator) return false;
    if (a.type == Range_type::alpha) {
      // Letters travel as character codes, so 'A' to 'F' becomes 65 to 70 and the search handles
      // it like a number range; `type` tells calculate to turn the result back into a letter.
      from_number = static_cast<int>(a.text[0]);
      to_number = static_cast<int>(b.text[0]);
      type = Range_type::alpha;
    } else {
      from_number = static_cast<int>(a.to_number());
      to_number = static_cast<int>(b.to_number());
    }
    varied = true;
  }
  return true;
}

// The checks run in order: range text, query geometry, envelope, then the search along the line.
// Because the range is judged first, a street without a usable range yields an empty result before
// the query point and the maximum distance are even read.
void Plugin_generate_houses_from_range::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  if (!inputs || inputs->size() != 3) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant street;
  inputs->get_value(2, street);
  const std::shared_ptr<Candidate> candidate = street.get_candidate();
  if (!candidate) throw std::runtime_error(variant_casting_issue);
  Variant from_value;
  Variant to_value;
  Variant side_value;
  candidate->get_value(static_cast<unsigned>(from_field_index_), from_value);
  candidate->get_value(static_cast<unsigned>(to_field_index_), to_value);
  candidate->get_value(static_cast<unsigned>(side_field_index_), side_value);

  int from_number = 0;
  int to_number = 0;
  std::wstring prefix;
  std::wstring suffix;
  Range_type type = Range_type::numeric;
  try {
    // The zeroed arrays and the limit of one less than their size guarantee the terminating NUL,
    // which copy does not add and the parser relies on. Longer texts are cut to 63 characters.
    wchar_t from[house_generation_buffer_size] = {};
    wchar_t to[house_generation_buffer_size] = {};
    const std::wstring from_text = static_cast<std::wstring>(from_value);
    const std::wstring to_text = static_cast<std::wstring>(to_value);
    from_text.copy(from, house_generation_buffer_size - 1);
    to_text.copy(to, house_generation_buffer_size - 1);
    USPS_range_parse(from, to, from_number, to_number, prefix, suffix, type);
  } catch (...) {
    // A range that cannot be read is a street without houses.
  }
  // The numbers decide here, not the return value of USPS_range_parse: both stay 0 when no group
  // varied. A range from 100 to 100 therefore ends here too, since its whole text went to the
  // prefix.
  if (from_number == 0 && to_number == 0) return;

  Variant query;
  inputs->get_value(0, query);
  if (query.type != Variant::Variant_type::geometry || !query.geometry)
    throw Geocode_exception(Geocode_error::cannot_compute);
  Geometry::Point point;
  const auto kind = query.geometry->get_geometry_type();
  if (kind == Geometry::Geometry::point) {
    point = static_cast<const Geometry::Point&>(*query.geometry);
  } else if (kind == Geometry::Geometry::multi_point) {
    const auto& points = static_cast<const Geometry::Multi_vertex_geometry&>(*query.geometry);
    if (points.get_point_count() == 0) throw Geocode_exception(Geocode_error::cannot_compute);
    // A multipoint is represented by its first point; the others are ignored.
    points.get_point_by_val(0, point);
  } else {
    throw Geocode_exception(Geocode_error::cannot_compute);
  }
  Variant distance_value;
  inputs->get_value(1, distance_value);
  const double max_distance = static_cast<double>(distance_value);

  // A degree of longitude covers less ground away from the equator. At latitude 60 the factor is
  // 0.5, so a margin of 0.01 becomes 0.02 in x while y keeps 0.01; on a projected reference both
  // stay equal.
  const double factor = is_geographic_ ? std::cos(point.get_xy().y * 0.017453292519943295) : 1.0;
  std::shared_ptr<Geometry::Geometry> line;
  const std::shared_ptr<Database_record> record = candidate->get_record();
  if (!record || !record->get_geometry(&line) || !line) throw Geocode_exception(Geocode_error::cannot_compute);
  Geometry::Envelope envelope;
  line->query_envelope(envelope);
  // The side offset is added because houses are placed beside the line, so a point can be close to
  // a house and yet further from the street itself.
  const double margin = max_distance + offsets_.side_offset;
  envelope.inflate(margin / factor, margin);
  if (!envelope.contains(point)) return;

  const double side = offsets_.side_offset_for(static_cast<std::wstring>(side_value), offsets_.side_offset);
  double position = 0.0;
  Geometry::Point closest;
  double distance = std::numeric_limits<double>::max();
  int house = 0;
  range_arc_find_closest(from_number, to_number, point, line, side, offsets_.end_offset_is_ratio(),
                         offsets_.end_offset, is_geographic_, position, closest, distance, house);
  // Written as a negation so that a distance equal to the maximum, or one that is not a number,
  // also gives no house.
  if (!(distance < max_distance)) return;

  auto out = std::make_shared<Candidate>();
  out->set_geometry(std::shared_ptr<Geometry::Geometry>(closest.clone().release()));
  out->add_source_candidate(candidate);
  // A letter range gives back a code, so 67 becomes "C"; the prefix and suffix then restore the
  // form of the range's own texts.
  const std::wstring number =
      type == Range_type::alpha ? house_letter_text(static_cast<std::uint32_t>(house)) : std::to_wstring(house);
  out->set_property("House", Variant(prefix + number + suffix));
  out->set_property("Pct_along", Variant(position));
  out->set_property("Distance", Variant(distance));
  out->set_property("X", Variant(closest.get_xy().x));
  out->set_property("Y", Variant(closest.get_xy().y));
  result = Variant(std::shared_ptr<Candidate>(std::move(out)));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
