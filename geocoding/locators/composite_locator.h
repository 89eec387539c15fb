// Composite_locator: a locator that asks its sub-locators (single locators or
// other composites, listed by "CL.Locator" lines of its ".loc" file) in turn.
// Forward geocoding collects every sub-locator's candidates, optionally
// sorted by score; reverse geocoding returns the first sub-locator's answer.
// Every candidate names its sub-locator in "Loc_name". All locators of one
// tree share one memory manager and one set of settings. Built whole by the
// constructor and unchanged afterwards; takes no lock of its own (each single
// locator below locks itself).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/locators/geocoder.h"
#include "geocoding/locators/locator_file.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Composite_locator : public Geocoder {
 public:
  // Reads the composite's fields, single-line field, spatial reference
  // ("CL.SR.Descr"), description and sort flag from `properties` (the parsed
  // file at `path`) and loads every enabled sub-locator with `settings` and
  // `memory_manager` (a new manager of the settings' limit when empty).
  // Throws Geocode_exception code 0 for an empty path; code 7 for field lists
  // of unequal length, and for a sub-locator that cannot be loaded unless
  // "CL.SkipBadLocators" is set (the sub-locators loaded so far are freed).
  Composite_locator(const std::string& path, const Locator_properties& properties, const Geocoder_settings& settings,
                    const std::shared_ptr<Memory_manager>& memory_manager);
  ~Composite_locator() override;

  const std::vector<Field>& get_address_fields() const override { return address_fields_; }
  const std::vector<Field>& get_candidate_fields() const override { return candidate_fields_; }
  const std::vector<Field>& get_intersection_candidate_fields() const override {
    return intersection_candidate_fields_;
  }
  const Field* get_single_line_field() const override { return single_line_field_.get(); }
  const std::string& get_geocoder_description() const override { return description_; }
  std::shared_ptr<Geometry::Spatial_reference> get_spatial_reference() const override { return spatial_reference_; }

  // Each sub-locator in order gets the address mapped to its own fields (or
  // the single-line value under its own single-line field); one whose
  // required field would be empty, or without a single-line field for a
  // single-line request, is not asked. A sub-locator's failure passes to the
  // caller, the candidates before it kept.
  void geocode_address(const std::unordered_map<std::string, std::string>& address, bool matches_only,
                       bool result_mode, const std::vector<std::string>* out_fields,
                       const std::shared_ptr<Geometry::Envelope>& search_extent,
                       const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                       std::vector<Address_candidate>& candidates) override;
  // The candidates of the first sub-locator that has any; a sub-locator
  // without intersections (code 5) is passed over.
  void reverse_geocode(const Geometry::Point& point, double distance, bool return_intersection,
                       const std::vector<std::string>* out_fields,
                       const std::shared_ptr<Geometry::Spatial_reference>& out_spatial_reference,
                       std::vector<Address_candidate>& candidates) override;

  // (Re)loads the sub-locators; called once by the constructor.
  void reload_locators(const std::string& path, const Locator_properties& properties,
                       const Geocoder_settings& settings, const std::shared_ptr<Memory_manager>& memory_manager);

  // The workspace path of a workspace text ("path=..." or "wks=(...)" items
  // split at ';' outside parentheses); empty when there is none or the
  // parentheses do not balance.
  static std::string parse_workspace_path(const std::string& workspace);
  // `path` trimmed, with '/' and '\' runs made single '/' separators, a
  // leading "\\" kept and a drive "C:" followed by '/'.
  static std::string normalize_path(const std::string& path);

 private:
  struct Sub_locator_ {
    std::shared_ptr<Geocoder> locator;
    std::vector<std::string> inputs;
    std::string name;
  };

  // Set by the constructor, unchanged afterwards.
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
  std::shared_ptr<Field> single_line_field_;
  std::vector<Field> address_fields_;
  std::string description_;
  std::vector<Sub_locator_> locators_;
  std::vector<Field> candidate_fields_;
  std::vector<Field> intersection_candidate_fields_;
  bool sort_candidates_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
