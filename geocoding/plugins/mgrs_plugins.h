// The military grid plugins: "CreatePointMGRS" (Plugin_MGRS) builds a grid
// reference from up to four parsed parts, completing zone, band and 100 km
// square from configured or remembered values, and turns it into a point
// candidate; "ReverseMGRS" (Plugin_MGRS_reverse) gives a point's reference.
// The grid mathematics is the spatial reference's notation service on WGS
// 1984. Plugin_MGRS remembers the last reference between calls, so one
// object serves one query at a time (the locator's lock orders them).
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_MGRS : public Plugin_method {
 public:
  // Reads "GZDand100kmIDOption" (0: every calculate fails with code 7; 1: the
  // two defaults below; 2: the last reference built; other values: the
  // built-in 32, N, AA), "GZDDefaultValue", "100kmIDDefaultValue" and
  // "WriteXYCoordFields" (kept, unused). "Variant casting issue" for a
  // setting of a kind without the needed form.
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  // Inputs, by count: none; digits; square, digits; band, square, digits;
  // zone, band, square, digits (a zone of exactly "_UPS_" is left out).
  // Digits split at a blank or in halves and are filled or cut to five per
  // axis. result: a candidate at the reference's point (or at (0, 0) when the
  // reference does not convert), its text the reference, score 1; empty
  // when the digits have fewer than two characters. Throws Geocode_exception
  // code 7 for more than four inputs or option 0, code 10 without an input
  // buffer, "Variant casting issue" for an input without a text form.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // Completes zone, band and square from the source the option names.
  void consider_100km_id_option(std::wstring& zone, std::wstring& band, std::wstring& square, bool is_ups) const;

  const std::wstring& get_last_gzd() const { return last_gzd_; }
  const std::wstring& get_last_100km_id() const { return last_100km_id_; }

 private:
  // Set by initialize.
  int gzd_option_ = 0;
  std::wstring default_gzd_;
  std::wstring default_100km_id_;
  bool write_xy_coord_fields_ = false;
  // Set by each calculate that builds a reference of more than four
  // characters; kept across initialize.
  std::wstring last_gzd_;
  std::wstring last_100km_id_;
};

class Plugin_MGRS_reverse : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  // Inputs: a geometry (a point, or the last vertex of a polyline or
  // polygon, taken as WGS 1984 longitude and latitude) and one never read.
  // result: a candidate at that position with the property "MGRS", the
  // spaced five-digit reference. Throws Geocode_exception code 7 unless
  // there are exactly 2 inputs, code 10 for another geometry or one without
  // vertices; the notation service's failures propagate.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
