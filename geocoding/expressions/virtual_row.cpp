/*
 * Presents a record as a row of named fields whose texts come from the record or the current
 * property set, and scores input texts through the fields' expressions. The row is the host of its
 * fields, their expressions and the geometry rule, so set_data must point it at a record and
 * property set before they are read. Scoring writes the input into that same host and then
 * evaluates, so each call replaces the input of the one before.
 */
#include "geocoding/expressions/virtual_row.h"

#include <stdexcept>
#include <utility>

#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

Virtual_value* virtual_row_clone_of(Virtual_value* value) { return value ? value->clone() : nullptr; }

}  // namespace

bool Data_field_base::score_with_(Virtual_value* score_value, const wchar_t* text, Variant&& value, double* score) {
  // Leaves before the host is touched, so the earlier input stays in place.
  if (!score_value) return false;
  // The expression reads its input from the host, so this has to come before get_value.
  host_->do_set_input_value(text, std::move(value));
  Variant result;
  if (!score_value->get_value(result)) return false;
  // Texts give their leading number (0 when they start with none), as the
  // variant's conversion reads them.
  *score = static_cast<double>(result);
  return true;
}

// The clone belongs to the field, which deletes it, and has no host until set_host runs.
Real_field::Real_field(const std::string& name, unsigned field_number, Virtual_value_method* method)
    : Data_field_impl<Real_field>(name), field_number_(field_number), score_value_(virtual_row_clone_of(method)) {}

Real_field::Real_field(const Real_field& other)
    : Data_field_impl<Real_field>(other), field_number_(other.field_number_),
      score_value_(virtual_row_clone_of(other.score_value_)) {}

Real_field::~Real_field() { delete score_value_; }

bool Real_field::get_text(std::wstring& text) { return host_->get_db_value(field_number_, text); }

bool Real_field::score(const wchar_t* text, Variant&& value, double* score) {
  return score_with_(score_value_, text, std::move(value), score);
}

// Field and expression must share one host: score_with_ writes the input to the field's host_, and
// the expression reads it from its own.
void Real_field::set_host(Virtual_value_host_base* host) {
  if (score_value_) score_value_->set_host(host);
  host_ = host;
}

Virtual_field::Virtual_field(const std::string& name, Virtual_value_method* method)
    : Data_field_impl<Virtual_field>(name), score_value_(virtual_row_clone_of(method)) {}

Virtual_field::Virtual_field(const Virtual_field& other)
    : Data_field_impl<Virtual_field>(other), score_value_(virtual_row_clone_of(other.score_value_)) {}

Virtual_field::~Virtual_field() { delete score_value_; }

bool Virtual_field::get_text(std::wstring& text) {
  text.clear();
  Property_set* properties = host_ ? host_->get_current_properties() : nullptr;
  if (!properties || name_.empty()) return true;
  Variant value;
  if (properties->get_property(name_, value)) text = static_cast<std::wstring>(value);
  return true;
}

bool Virtual_field::score(const wchar_t* text, Variant&& value, double* score) {
  return score_with_(score_value_, text, std::move(value), score);
}

void Virtual_field::set_host(Virtual_value_host_base* host) {
  if (score_value_) score_value_->set_host(host);
  host_ = host;
}

bool Get_db_geometry_method::get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) {
  return host_->get_db_geometry(geometry);
}

bool Get_virtual_geometry_method::get_geometry(std::shared_ptr<Geometry::Geometry>* geometry) {
  Variant value;
  // A method node answers true whatever its plugin computed, so a result of another type throws
  // below instead of counting as not found.
  const bool found = geometry_method_->get_value(value);
  if (found) {
    if (value.type != Variant::Variant_type::geometry) throw std::runtime_error(variant_casting_issue);
    *geometry = value.geometry;
  }
  return found;
}

// Copies of this rule share the node, so the rule hosted last decides which host the node reads.
void Get_virtual_geometry_method::set_host(Virtual_value_host_base* host) {
  geometry_method_->set_host(host);
  host_ = host;
}

Virtual_row_impl::~Virtual_row_impl() {
  delete geometry_rule_;
  for (Data_field_base* field : data_fields_) delete field;
}

void Virtual_row_impl::add_data_field(Data_field_base* field) {
  field->set_host(this);
  try {
    data_fields_.push_back(field);
  } catch (...) {
    // The row owns the field from the call on, even when it throws; the caller must not delete it
    // again.
    delete field;
    throw;
  }
}

void Virtual_row_impl::set_get_geometry_method(Get_geometry_method_base* rule) {
  delete geometry_rule_;
  geometry_rule_ = rule;
  if (rule) rule->set_host(this);
}

Data_field* Virtual_row_impl::get_data_field(unsigned index) const {
  if (index >= data_fields_.size()) throw std::out_of_range(field_index_out_of_range);
  return data_fields_[index];
}

// The record is kept alive by the shared pointer, but the property set is only borrowed and must
// outlive the evaluations that read it. Input and reverse mode stay as they were.
void Virtual_row_impl::set_data(const std::shared_ptr<Database_record>& record, Property_set* properties) {
  record_ = record;
  properties_ = properties;
}

bool Virtual_row_impl::get_geometry2(std::shared_ptr<Geometry::Geometry>* geometry) const {
  return geometry_rule_ ? geometry_rule_->get_geometry(geometry) : false;
}

void Virtual_row_impl::set_reverse_geometry(std::shared_ptr<Geometry::Geometry> geometry) {
  // Stays on until the host is given an input text again, as scoring a field that has an
  // expression does.
  reverse_mode_ = true;
  reverse_geometry_ = std::move(geometry);
}

unsigned Virtual_row_impl::get_id() const { return record_ ? record_->get_id() : 0; }

// The number counts the row's own fields, not the record's columns: if field 0 is a Real_field
// with field_number_ 3, get_value(0) reads column 3 of the current record.
bool Virtual_row_impl::get_value(unsigned field_number, std::wstring& text) const {
  if (field_number >= data_fields_.size()) throw std::out_of_range(field_index_out_of_range);
  return data_fields_[field_number]->get_text(text);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
