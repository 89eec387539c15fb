// The point plugins of point_plugins.h.
#include "geocoding/plugins/point_plugins.h"

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/street_offsets.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/variant.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Applies the hemisphere letter of `letter_input` to `value`: `negative` or
// '-' negates it, `positive`, '+' or a blank text leaves it.
void point_apply_hemisphere_(Value_buffer* inputs, unsigned letter_input, wchar_t negative, wchar_t positive,
                             double& value) {
  Variant v;
  inputs->get_value(letter_input, v);
  const std::wstring letter = gc_trim(static_cast<std::wstring>(v));
  if (letter.empty()) return;
  if (letter.size() != 1) throw Geocode_exception(Geocode_error::cannot_compute);
  const wchar_t c = gc_upper(letter[0]);
  if (c == negative || c == L'-') {
    value = -value;
  } else if (c != positive && c != L'+') {
    throw Geocode_exception(Geocode_error::cannot_compute);
  }
}

}  // namespace

void Plugin_create_point::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  const unsigned n = inputs ? inputs->size() : 0;
  if (n != 4 && n != 5) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant v;
  inputs->get_value(1, v);
  double x = static_cast<double>(v);
  inputs->get_value(3, v);
  double y = static_cast<double>(v);
  point_apply_hemisphere_(inputs, 0, L'W', L'E', x);
  point_apply_hemisphere_(inputs, 2, L'S', L'N', y);

  std::string text = "Longitude: ";
  Common::String_utils::append_double(x, 8, text);
  text += "; Latitude: ";
  Common::String_utils::append_double(y, 8, text);
  result = Variant(make_point_candidate(x, y, text));
}

std::shared_ptr<Candidate> make_point_candidate(double x, double y, const std::string& text) {
  auto candidate = std::make_shared<Candidate>();
  candidate->set_geometry(std::make_shared<Geometry::Point>(x, y));
  std::wstring wide;
  Common::String_utils::string_to_wstring(text, wide);
  candidate->set_text(wide);
  candidate->set_score(1.0);
  return candidate;
}

void Plugin_calculate_polygon_centroid::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                                   const std::unordered_map<std::string, unsigned>&) {
  spatial_reference_ = locator_spatial_reference(settings);
}

void Plugin_calculate_polygon_centroid::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  if (!inputs || inputs->size() != 1) throw Geocode_exception(Geocode_error::cannot_compute);
  Variant v;
  inputs->get_value(0, v);
  if (v.type != Variant::Variant_type::geometry) throw std::runtime_error(variant_casting_issue);
  Geometry::Point_2D c;
  c.set_NAN();
  if (v.geometry) {
    if (v.geometry->get_geometry_type() == Geometry::Geometry::point) {
      c = static_cast<const Geometry::Point&>(*v.geometry).get_xy();
    } else {
      Geometry::Envelope_2D envelope;
      v.geometry->query_envelope(envelope);
      if (!envelope.is_empty())
        c = Geometry::Point_2D((envelope.xmin + envelope.xmax) * 0.5, (envelope.ymin + envelope.ymax) * 0.5);
    }
  }
  if (!c.is_NAN()) result = Variant(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(c.x, c.y)));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
