// Orbisk_locator: the geocoder of one locator, built from its ".loc"
// properties, its ".locb" definition and (when the definition needs data)
// its ".lox" container, with one address parser over them. Forward and
// reverse geocoding run the parser under the locator's recursive mutex, keep
// what the score thresholds allow, carry geometries between the caller's and
// the locator's spatial reference and fill the results from the
// definition's output fields.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/locators/geocoder.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate;
class Geometry_reprojector;
class Orbisk_configuration;
class Parser;
class Property_set;

class Orbisk_locator : public Geocoder {
 public:
  // Throws Geocode_exception code 0 when the ".locb" does not open, code 2
  // when the parser has no spatial reference. Every failure of opening, and
  // of geocoding, is a Geocode_exception whose message names the file read
  // (the ".locb", the ".lox" or, for the parser's, `path`): its own code, or
  // code 1 for a reader's standard exception. While geocoding, damage is the
  // ".lox"'s (the ".locb"'s for a locator without data), and a definition
  // that asks for what cannot be done (codes 7, 8, 11) the ".locb"'s.
  Orbisk_locator(const std::string& path, const std::shared_ptr<Property_set>& properties,
                 const Geocoder_settings& settings, const std::shared_ptr<Memory_manager>& memory_manager);
  ~Orbisk_locator() override;

  const std::vector<Field>& get_address_fields() const override { return address_fields_; }
  const std::vector<Field>& get_candidate_fields() const override { return candidate_fields_; }
  const std::vector<Field>& get_intersection_candidate_fields() const override {
    return intersection_candidate_fields_;
  }
  const Field* get_single_line_field() const override { return single_line_field_.get(); }
  const std::string& get_geocoder_description() const override { return description_; }
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const override;

  // Throws Geocode_exception code 8 for an empty address.
  void geocode_address(const std::unordered_map<std::string, std::string>& address, bool matches_only,
                       bool result_mode, const std::vector<std::string>* out_fields,
                       const std::shared_ptr<Geometry::Envelope>& search_extent,
                       const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                       std::vector<Address_candidate>& candidates) override;
  // Throws Geocode_exception code 5 for intersections on a locator without
  // them, code 11 naming the kind when the definition has no reverse
  // geocoding of it.
  void reverse_geocode(const Geometry::Point& point, double distance, bool return_intersection,
                       const std::vector<std::string>* out_fields,
                       const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                       std::vector<Address_candidate>& candidates) override;

  double get_side_offset() const { return side_offset_; }
  double get_minimum_match_score() const { return minimum_match_score_; }
  double get_minimum_candidate_score() const { return minimum_candidate_score_; }
  bool get_exact_presearch() const { return exact_presearch_; }

 private:
  void open_(const std::string& path, const std::shared_ptr<Property_set>& properties,
             const Geocoder_settings& settings, const std::shared_ptr<Memory_manager>& memory_manager);
  template <class Output_fields>
  Address_candidate convert_(Candidate& candidate, Output_fields& fields, bool result_flag,
                             const std::vector<std::string>* out_fields, Geometry_reprojector& reprojector);

  // Set once in the constructor: the locator's files.
  std::string definition_path_;
  std::string data_path_;  // the definition's path when there are no data
  std::shared_ptr<Parser> parser_;
  std::shared_ptr<Orbisk_configuration> configuration_;
  std::string description_;
  std::vector<Field> candidate_fields_;
  std::vector<Field> intersection_candidate_fields_;
  std::vector<Field> address_fields_;
  std::shared_ptr<Field> single_line_field_;
  double side_offset_ = 0.0;
  double minimum_match_score_ = 90.0;
  double minimum_candidate_score_ = 10.0;
  bool exact_presearch_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
