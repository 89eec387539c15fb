#include "geocoding/expressions/candidate.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/point.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr unsigned candidate_geometry_index = 0xFFFFFFFFu;
const char candidate_component_score_prefix[] = "component_score.";
constexpr std::size_t candidate_component_score_prefix_length = sizeof(candidate_component_score_prefix) - 1;

bool candidate_has_prefix(const std::string& name) {
  if (name.size() < candidate_component_score_prefix_length) return false;
  return gc_stricmp(name.substr(0, candidate_component_score_prefix_length), candidate_component_score_prefix) == 0;
}

}  // namespace

// Binds the row on construction and unbinds it on every exit.
class Candidate::Row_binding_ {
 public:
  explicit Row_binding_(Candidate& candidate) : candidate_(candidate), bound_(!candidate.use_original_values_) {
    if (bound_) candidate_.set_data();
  }
  ~Row_binding_() {
    if (bound_) candidate_.reset_data();
  }
  Row_binding_(const Row_binding_&) = delete;
  Row_binding_& operator=(const Row_binding_&) = delete;

 private:
  Candidate& candidate_;
  bool bound_;
};

Candidate::~Candidate() = default;

std::shared_ptr<Candidate> Candidate::get_source_candidate(unsigned index) const {
  if (index >= source_candidates_.size()) throw std::out_of_range("Candidate index is out of range");
  return source_candidates_[index];
}

void Candidate::set_data() {
  if (virtual_row_) virtual_row_->set_data(original_record_, &properties_);
}

void Candidate::set_data(Candidate* other) {
  if (virtual_row_) virtual_row_->set_data(other->original_record_, &properties_);
}

void Candidate::reset_data() {
  if (virtual_row_) virtual_row_->set_data(nullptr, nullptr);
}

bool Candidate::get_value(unsigned index, Variant& value) {
  if (!record_) throw Geocode_exception(Geocode_error::cannot_compute);
  Row_binding_ binding(*this);
  if (index == candidate_geometry_index) {
    std::shared_ptr<Geometry::Geometry> geometry;
    const bool found = record_->get_geometry(&geometry);
    value = Variant(std::move(geometry));
    return found;
  }
  std::wstring text;
  const bool found = record_->get_value(index, text);
  value = Variant(std::move(text));
  return found;
}

std::shared_ptr<Geometry::Geometry> Candidate::get_geometry() {
  if (!geometry_) {
    if (!use_original_values_ && !virtual_row_) throw Geocode_exception(Geocode_error::cannot_compute);
    if (!record_) throw Geocode_exception(Geocode_error::cannot_compute);
    Row_binding_ binding(*this);
    std::shared_ptr<Geometry::Geometry> geometry;
    if (record_->get_geometry(&geometry)) geometry_ = std::move(geometry);
  }
  if (!geometry_) throw Geocode_exception(Geocode_error::cannot_compute);
  return std::shared_ptr<Geometry::Geometry>(geometry_->clone());
}

bool Candidate::get_property(const std::string& name, Variant& value) {
  if (properties_.get_property(name, value)) return true;
  if (candidate_has_prefix(name)) {
    const std::string component = name.substr(candidate_component_score_prefix_length);
    for (const auto& info : component_scores_) {
      if (info.name && gc_stricmp(info.name, component) == 0) {
        value = Variant(std::floor(info.score * 10000.0 + 0.5) / 100.0);
        return true;
      }
    }
    value = Variant();
    return true;
  }
  if (gc_stricmp(name, "Shape") == 0) return false;
  if (gc_stricmp(name, "Match_addr") == 0) {
    value = Variant(text_);
    return true;
  }
  if (gc_stricmp(name, "Score") == 0) {
    value = Variant(score_ * 100.0);
    return true;
  }
  const bool x = gc_stricmp(name, "X") == 0;
  const bool y = gc_stricmp(name, "Y") == 0;
  const bool z = gc_stricmp(name, "Z") == 0;
  if (x || y || z) {
    const std::shared_ptr<Geometry::Geometry> geometry = get_geometry();
    double ordinate = 0.0;
    if (geometry->get_geometry_type() == Geometry::Geometry::point) {
      const auto& point = static_cast<const Geometry::Point&>(*geometry);
      ordinate = z ? point.get_z() : x ? point.get_xy().x : point.get_xy().y;
    }
    value = Variant(ordinate);
    return true;
  }
  return true;
}

bool Candidate::set_computed_property_(const std::string& name, const Variant& value) {
  if (gc_stricmp(name, "Match_addr") == 0) {
    text_ = static_cast<std::wstring>(value);
    return true;
  }
  if (gc_stricmp(name, "Score") == 0) {
    score_ = static_cast<double>(value);
    return true;
  }
  return false;
}

void Candidate::set_property(const std::string& name, const Variant& value) {
  if (!set_computed_property_(name, value)) properties_.set_property(name, value);
}

void Candidate::set_property(const std::string& name, Variant&& value) {
  if (!set_computed_property_(name, value)) properties_.set_property(name, std::move(value));
}

void Candidate::get_property_keys(std::vector<std::string>& keys) { properties_.get_property_keys(keys); }

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
