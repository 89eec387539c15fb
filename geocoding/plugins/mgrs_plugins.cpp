// The military grid plugins of mgrs_plugins.h.
#include "geocoding/plugins/mgrs_plugins.h"

#include <memory>
#include <new>

#include "common/string_utils.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The WGS 84 geographic system, in which both plugins exchange positions with the grid: x is the
// longitude and y the latitude, in degrees.
constexpr int mgrs_wgs84_wkid_ = 4326;
const wchar_t* const mgrs_ups_marker_ = L"_UPS_";
// Five digits per axis locate a point in its 100 km square to 1 m.
constexpr int mgrs_axis_digits_ = 5;

void mgrs_trim_(std::wstring& s) { s = gc_trim(s); }

std::wstring mgrs_input_text_(Value_buffer* inputs, unsigned index) {
  Variant v;
  inputs->get_value(index, v);
  return static_cast<std::wstring>(v);
}

// Pads on the right because the leading digits are the coarse ones: "12" becomes "12000", that is
// 12 km into the square. Digits beyond the fifth are cut off, not rounded.
std::wstring mgrs_axis_(std::wstring digits) {
  digits += L"00000";
  return digits.substr(0, mgrs_axis_digits_);
}

}  // namespace

void Plugin_MGRS::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                             const std::unordered_map<std::string, unsigned>&) {
  // The two default texts read below take effect only when this option is 1.
  get_property<int>(settings, "GZDand100kmIDOption", 0, gzd_option_);
  get_property<std::wstring>(settings, "GZDDefaultValue", std::wstring(), default_gzd_);
  get_property<std::wstring>(settings, "100kmIDDefaultValue", std::wstring(), default_100km_id_);
  get_property<bool>(settings, "WriteXYCoordFields", false, write_xy_coord_fields_);
}

// Replaces the caller's starting parts according to the option: 1 takes the configured defaults, 2
// the parts of the last reference calculate built, and other values except 0 keep what the caller
// passed in. The zone text holds two digits and then the band letter, so "32N" gives zone "32" and
// band "N".
void Plugin_MGRS::consider_100km_id_option(std::wstring& zone, std::wstring& band, std::wstring& square,
                                           bool is_ups) const {
  // calculate calls this before it looks at the input count, so option 0 ends it with the
  // configuration error however many parts are given.
  if (gzd_option_ == 0) throw Geocode_exception(Geocode_error::invalid_configuration);
  const std::wstring* gzd;
  const std::wstring* source_square;
  if (gzd_option_ == 1) {
    gzd = &default_gzd_;
    source_square = &default_100km_id_;
  } else if (gzd_option_ == 2) {
    gzd = &last_gzd_;
    source_square = &last_100km_id_;
  } else {
    return;
  }
  // A shorter text has no band at position 2, so zone and band then stay as they were; the square
  // is replaced all the same.
  if (gzd->size() > 2) {
    // Polar references have no zone number, so only the band is taken for them.
    if (!is_ups) zone = gzd->substr(0, 2);
    band = gzd->substr(2, 1);
  }
  square = *source_square;
}

void Plugin_MGRS::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  // A missing buffer is a wrong call, as for the other plugins.
  if (!inputs) throw Geocode_exception(Geocode_error::cannot_compute);
  const unsigned n = inputs->size();
  if (n > 4) throw Geocode_exception(Geocode_error::invalid_configuration);
  // Starting parts for whatever neither the option nor an input supplies.
  std::wstring zone = L"32";
  std::wstring band = L"N";
  std::wstring square = L"AA";
  std::wstring digits = L"000000000000";
  // The marker in the first input stands in place of a zone number and makes the reference a polar
  // one.
  const bool is_ups = n > 0 && mgrs_input_text_(inputs, 0) == mgrs_ups_marker_;
  // Must come before the switch, so that parts given as inputs overwrite the defaults or the
  // remembered parts.
  consider_100km_id_option(zone, band, square, is_ups);
  // Inputs are aligned to the right: the last one is always the digits, and each one fewer drops
  // the leftmost part, which then keeps its starting value.
  switch (n) {
    case 4:
      if (!is_ups) {
        zone = mgrs_input_text_(inputs, 0);
        // A one-digit zone gets a leading zero, "5" becoming "05", so that the band sits at
        // position 2 when the reference is cut up for last_gzd_ below.
        if (zone.size() == 1) zone.insert(0, 1, L'0');
      }
      band = mgrs_input_text_(inputs, 1);
      square = mgrs_input_text_(inputs, 2);
      digits = mgrs_input_text_(inputs, 3);
      break;
    case 3:
      band = mgrs_input_text_(inputs, 0);
      square = mgrs_input_text_(inputs, 1);
      digits = mgrs_input_text_(inputs, 2);
      break;
    case 2:
      square = mgrs_input_text_(inputs, 0);
      digits = mgrs_input_text_(inputs, 1);
      break;
    case 1: digits = mgrs_input_text_(inputs, 0); break;
    default: break;
  }
  mgrs_trim_(zone);
  mgrs_trim_(band);
  mgrs_trim_(square);
  mgrs_trim_(digits);
  // Too short to hold one digit for each axis: the result stays empty and the remembered parts do
  // not change.
  if (digits.size() < 2) return;

  std::wstring easting;
  std::wstring northing;
  const std::size_t blank = digits.find(L' ');
  // A blank separates the axes explicitly, so they may differ in length: "12 345" gives "12000"
  // and "34500".
  if (blank != std::wstring::npos) {
    easting = digits.substr(0, blank);
    northing = digits.substr(blank);
    mgrs_trim_(easting);
    mgrs_trim_(northing);
  } else {
    // Without a blank the text is halved, so its length must be even. "123" becomes "1230", then
    // "12" and "30", and finally "1200030000".
    if (digits.size() % 2 != 0) digits += L'0';
    easting = digits.substr(0, digits.size() / 2);
    northing = digits.substr(digits.size() / 2);
  }
  digits = mgrs_axis_(easting) + mgrs_axis_(northing);

  // The order zone, band, square, digits is fixed by the grid notation; "32", "N", "AA" and
  // "1200030000" give "32NAA1200030000".
  std::wstring reference = (is_ups ? std::wstring() : zone) + band + square + digits;
  mgrs_trim_(reference);
  for (wchar_t& c : reference) c = gc_upper(c);

  double x = 0.0;
  double y = 0.0;
  // Running out of memory is passed on rather than turned into a candidate at (0, 0), as the other
  // failures are.
  try {
    std::string narrow;
    Common::String_utils::wstring_to_string(reference, narrow);
    const std::vector<Geometry::Point_2D> points =
        Geometry::Spatial_reference::create(mgrs_wgs84_wkid_)
            ->from_military_grid({narrow}, Geometry::mgrs_automatic);
    if (!points.empty()) {
      x = points[0].x;
      y = points[0].y;
    }
  } catch (const std::bad_alloc&) {
    throw;
  } catch (...) {
    // A reference the grid cannot place is still a candidate, at (0, 0).
    x = 0.0;
    y = 0.0;
  }
  auto candidate = std::make_shared<Candidate>();
  candidate->set_geometry(std::make_shared<Geometry::Point>(x, y));
  // Kept for the next call under option 2, which makes its outcome depend on the order of calls on
  // this object. The parts are taken from the text, whether or not the grid could place it.
  if (reference.size() > 4) {
    last_gzd_ = reference.substr(0, 3);
    last_100km_id_ = reference.substr(3, 2);
  }
  candidate->set_text(reference);
  candidate->set_score(1.0);
  result = Variant(std::move(candidate));
}

// Turns a position into a grid reference. The coordinates go to the grid without projection, so
// the geometry must already be in WGS 84 degrees.
void Plugin_MGRS_reverse::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  if (!inputs || inputs->size() != 2) throw Geocode_exception(Geocode_error::invalid_configuration);
  Variant v;
  inputs->get_value(0, v);
  if (v.type != Variant::Variant_type::geometry || !v.geometry) throw Geocode_exception(Geocode_error::cannot_compute);
  Geometry::Point_2D position;
  const int type = v.geometry->get_geometry_type();
  if (type == Geometry::Geometry::point) {
    const auto& point = static_cast<const Geometry::Point&>(*v.geometry);
    // An empty point has no coordinates to convert, so it is refused like a path without vertices.
    if (point.is_empty()) throw Geocode_exception(Geocode_error::cannot_compute);
    position = point.get_xy();
  } else if (Geometry::Geometry::is_multi_path(type)) {
    const auto& path = static_cast<const Geometry::Multi_vertex_geometry&>(*v.geometry);
    const int count = path.get_point_count();
    if (count <= 0) throw Geocode_exception(Geocode_error::cannot_compute);
    Geometry::Point last;
    // A line or polygon is represented by its last vertex, not by its middle.
    path.get_point_by_val(count - 1, last);
    position = last.get_xy();
  } else {
    throw Geocode_exception(Geocode_error::cannot_compute);
  }
  const std::vector<std::string> references =
      Geometry::Spatial_reference::create(mgrs_wgs84_wkid_)
          ->to_military_grid(Geometry::mgrs_automatic, mgrs_axis_digits_, true, true, {position});
  std::wstring reference;
  // If the grid gives no reference, the text stays empty and the candidate is still returned with
  // its position.
  if (!references.empty()) Common::String_utils::string_to_wstring(references[0], reference);
  auto candidate = std::make_shared<Candidate>();
  candidate->set_geometry(std::make_shared<Geometry::Point>(position.x, position.y));
  // The reference is delivered as a property, unlike in Plugin_MGRS, where it is the candidate's
  // text.
  candidate->set_property("MGRS", Variant(std::move(reference)));
  result = Variant(std::move(candidate));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
