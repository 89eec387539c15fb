// Candidate: one answer of the address parser (a match of the input against a
// reference record, or a combination of such matches for intersections) with
// its score (0 to 1), rank, text, records, virtual row, component scores,
// cached geometry and source candidates. It is at once a positional value
// source and a named property set, so plugins read it either way. Always made
// as a shared object; used by one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}  // namespace Geometry

namespace Geocoding {

class Database_record;
class Virtual_row;

class Candidate : public Value_buffer, public Property_set {
 public:
  struct Component_score_info {
    // Owned by the grammar that produced it; may be null.
    const char* name = nullptr;
    std::wstring text;
    double score = 0.0;
    double second_score = 0.0;
    // The grammar weight of the component's position.
    double weight = 0.0;
  };

  Candidate() = default;
  Candidate(const Candidate&) = delete;
  Candidate& operator=(const Candidate&) = delete;
  ~Candidate() override;

  double get_score() const { return score_; }
  void set_score(double score) { score_ = score; }
  double get_rank() const { return rank_; }
  void set_rank(double rank) { rank_ = rank; }
  const std::wstring& get_text() const { return text_; }
  void set_text(const std::wstring& text) { text_ = text; }
  std::shared_ptr<Database_record> get_original_record() const { return original_record_; }
  void set_original_record(std::shared_ptr<Database_record> record) { original_record_ = std::move(record); }
  std::shared_ptr<Database_record> get_record() const { return record_; }
  void set_record(std::shared_ptr<Database_record> record) { record_ = std::move(record); }
  void set_virtual_row(std::shared_ptr<Virtual_row> row) { virtual_row_ = std::move(row); }
  void set_geometry(std::shared_ptr<Geometry::Geometry> geometry) { geometry_ = std::move(geometry); }
  std::vector<Component_score_info>& get_component_scores() { return component_scores_; }
  void use_original_values(bool use) { use_original_values_ = use; }
  void add_source_candidate(std::shared_ptr<Candidate> candidate) { source_candidates_.push_back(std::move(candidate)); }
  unsigned get_source_candidates_count() const { return static_cast<unsigned>(source_candidates_.size()); }
  // Throws std::out_of_range "Candidate index is out of range".
  std::shared_ptr<Candidate> get_source_candidate(unsigned index) const;

  // Point the virtual row (when there is one) at the original record of this
  // candidate or of `other`, with this candidate's properties; reset_data
  // detaches it.
  void set_data();
  void set_data(Candidate* other);
  void reset_data();

  // No positional list of its own: size() is 0 and get_value_ex gives s_null.
  unsigned size() const override { return 0; }
  // Field `index` of the record as text; the index 0xFFFFFFFF gives the
  // record's geometry. Throws Geocode_exception code 10 without a record.
  // True when the record gave a value.
  bool get_value(unsigned index, Variant& value) override;
  const Variant& get_value_ex(unsigned) override { return s_null; }

  // A clone of the cached geometry, the cache filled from the record on first
  // demand; Geocode_exception code 10 when nothing supplies one.
  std::shared_ptr<Geometry::Geometry> get_geometry();

  // Own properties first, then the computed names "component_score.<name>",
  // "Shape" (false), "Match_addr", "Score" (percent), "X", "Y", "Z"; any
  // other name answers true with `value` unchanged.
  bool get_property(const std::string& name, Variant& value) override;
  // "Match_addr" sets the text, "Score" the score (unscaled); other names
  // are own properties. Throws std::runtime_error "Variant casting issue"
  // for a kind those two cannot take.
  void set_property(const std::string& name, const Variant& value) override;
  void set_property(const std::string& name, Variant&& value) override;
  // The names of the own properties only.
  void get_property_keys(std::vector<std::string>& keys) override;

 private:
  // True when `name` was one of the two computed names and has been set.
  bool set_computed_property_(const std::string& name, const Variant& value);
  // Binds the virtual row for one read unless original values are used.
  class Row_binding_;

  Property_set_impl properties_;
  std::shared_ptr<Database_record> original_record_;
  std::shared_ptr<Database_record> record_;
  std::shared_ptr<Virtual_row> virtual_row_;
  std::vector<Component_score_info> component_scores_;
  std::wstring text_;
  double score_ = 0.0;
  double rank_ = 0.0;
  bool use_original_values_ = false;
  std::shared_ptr<Geometry::Geometry> geometry_;
  std::vector<std::shared_ptr<Candidate>> source_candidates_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
