/*
 * Implements the description of one table field as a value type: its name, type, flags, domains,
 * defaults and, for geometry, its spatial reference. Setters enforce the rules for object id and
 * global id fields and check defaults against the current type, so the type has to be set before a
 * default. Assignment and equality are deliberately looser than member by member: assignment may
 * keep the target's name spelling and width, and equality ignores case in names and treats some
 * absent values as matching.
 */
#include "geodatabase/schema/field_definition.h"

#include <cctype>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

bool is_id_type_(Value_type type) { return type == Value_type::object_id || type == Value_type::global_id; }

// Compares byte by byte under the current C locale. The casts to unsigned char are required, since
// tolower is undefined for negative char values other than EOF.
bool equal_ignoring_case_(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool has_lower_case_(const std::string& text) {
  for (char c : text) {
    if (std::islower(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

void check_default_type_(const Field_definition& field, const Row_value& value) {
  if (value.get_type() != field.get_type()) throw geodatabase_error(data_type_mismatch);
}

}  // namespace

Field_definition::Field_definition(const std::string& name, Value_type type, Nullable nullable, int width)
    : name_(name), type_(type), width_(width), nullable_(nullable == Nullable::nullable) {}

// Derives the flags from the type: an object id is not nullable, editable or deletable; a global
// id is deletable but neither nullable nor editable; any other type gets all three.
Field_definition::Field_definition(const std::string& name, Value_type type, int width)
    : name_(name),
      type_(type),
      width_(width),
      nullable_(!is_id_type_(type)),
      editable_(!is_id_type_(type)),
      deletable_(type != Value_type::object_id) {}

Field_definition::Field_definition(const std::string& name, Geometry_type shape_type, int wkid)
    : name_(name), type_(Value_type::geometry), spatial_ref_(Spatial_ref::create(wkid)), shape_type_(shape_type) {}

Field_definition::Field_definition(const std::string& name, Geometry_type shape_type,
                                   const std::string& spatial_reference_text)
    : name_(name),
      type_(Value_type::geometry),
      spatial_ref_(Spatial_ref::create(spatial_reference_text)),
      shape_type_(shape_type) {}

// From a default field the assignment rules take every member as it is.
Field_definition::Field_definition(const Field_definition& other) { *this = other; }

Field_definition::~Field_definition() = default;

Field_definition& Field_definition::operator=(const Field_definition& other) {
  if (this == &other) return *this;
  // When the names differ only in case, an incoming name without lower-case letters does not
  // replace the current spelling: "Shape" stays when assigned from "SHAPE", while "SHAPE" becomes
  // "shape" when assigned from "shape".
  if (!equal_ignoring_case_(name_, other.name_) || has_lower_case_(other.name_)) name_ = other.name_;
  previous_name_ = other.previous_name_;
  type_ = other.type_;
  // A width of 0 means unspecified and leaves the current one: 50 assigned from 0 stays 50, which
  // operator== still takes as equal.
  if (other.width_ > 0) width_ = other.width_;
  nullable_ = other.nullable_;
  editable_ = other.editable_;
  deletable_ = other.deletable_;
  domain_fixed_ = other.domain_fixed_;
  alias_ = other.alias_;
  model_name_ = other.model_name_;
  domain_ = other.domain_;
  // The default is owned through a unique pointer, so it is cloned; the spatial reference below is
  // shared by both fields instead.
  default_value_ = other.default_value_ ? std::make_unique<Row_value>(*other.default_value_) : nullptr;
  subtype_domains_ = other.subtype_domains_;
  subtype_defaults_ = other.subtype_defaults_;
  spatial_ref_ = other.spatial_ref_;
  shape_type_ = other.shape_type_;
  has_z_ = other.has_z_;
  has_m_ = other.has_m_;
  geometry_storage_ = other.geometry_storage_;
  return *this;
}

// Leaves out the previous name and the geometry storage. Widths 50 and 0 match but 50 and 60 do
// not, so equality is not transitive.
bool Field_definition::operator==(const Field_definition& other) const {
  const bool defaults_equal =
      default_value_ ? other.default_value_ && *default_value_ == *other.default_value_ : !other.default_value_;
  // A missing reference matches any; two present ones are compared by wkid alone, not by their
  // text.
  const bool references_equal =
      !spatial_ref_ || !other.spatial_ref_ || spatial_ref_->get_wkid() == other.spatial_ref_->get_wkid();
  return equal_ignoring_case_(name_, other.name_) && type_ == other.type_ &&
         (width_ == other.width_ || width_ == 0 || other.width_ == 0) && nullable_ == other.nullable_ &&
         editable_ == other.editable_ && deletable_ == other.deletable_ &&
         equal_ignoring_case_(domain_, other.domain_) && subtype_domains_ == other.subtype_domains_ && defaults_equal &&
         subtype_defaults_ == other.subtype_defaults_ && references_equal && shape_type_ == other.shape_type_ &&
         has_z_ == other.has_z_ && has_m_ == other.has_m_ && domain_fixed_ == other.domain_fixed_ &&
         equal_ignoring_case_(alias_, other.alias_) && equal_ignoring_case_(model_name_, other.model_name_);
}

// Remembers a single step back: renaming A to B and then to C leaves B as the previous name.
void Field_definition::set_name(const std::string& name) {
  previous_name_ = name_;
  name_ = name;
}

// Changing to an id type forces the flags, but changing away from one does not restore them: an
// object id turned into another type stays non-nullable until set_nullable is called.
void Field_definition::set_type(Value_type type) {
  type_ = type;
  if (is_id_type_(type)) {
    nullable_ = false;
    editable_ = false;
    deletable_ = type == Value_type::global_id;
  }
}

void Field_definition::set_nullable(bool nullable) {
  if (nullable && is_id_type_(type_)) throw geodatabase_error(oid_globalid_nullable);
  nullable_ = nullable;
}

// An empty result means the subtype has no entry of its own; the field-wide domain is not
// substituted.
std::string Field_definition::get_domain_for_subtype(int subtype) const {
  const auto it = subtype_domains_.find(subtype);
  return it != subtype_domains_.end() ? it->second : std::string();
}

std::vector<int> Field_definition::get_subtypes_for_domains() const {
  std::vector<int> codes;
  codes.reserve(subtype_domains_.size());
  for (const auto& entry : subtype_domains_) codes.push_back(entry.first);
  return codes;
}

Row_value Field_definition::get_default_value() const { return default_value_ ? *default_value_ : Row_value(); }

void Field_definition::set_default_value(const Row_value& value) {
  check_default_type_(*this, value);
  default_value_ = std::make_unique<Row_value>(value);
}

// Does not fall back to the field-wide default: a subtype without an entry gives a
// default-constructed Row_value.
Row_value Field_definition::get_default_value_for_subtype(int subtype) const {
  const auto it = subtype_defaults_.find(subtype);
  return it != subtype_defaults_.end() ? it->second : Row_value();
}

void Field_definition::set_default_value_for_subtype(int subtype, const Row_value& value) {
  check_default_type_(*this, value);
  subtype_defaults_[subtype] = value;
}

// The field-wide domain and default stay in place.
void Field_definition::remove_subtypes() {
  subtype_domains_.clear();
  subtype_defaults_.clear();
}

void Field_definition::set_geometry_storage(Geometry_storage storage) {
  if (storage != Geometry_storage::ogc) throw geodatabase_error(storage_type_not_supported);
  geometry_storage_ = storage;
}

// Points this field at another reference object and leaves the old one untouched, so copies of the
// field that share it are not affected.
void Field_definition::set_spatial_reference_code(int wkid) { spatial_ref_ = Spatial_ref::create(wkid); }

int Field_definition::get_spatial_reference_code() const { return spatial_ref_ ? spatial_ref_->get_wkid() : 0; }

std::string Field_definition::get_spatial_reference_text() const {
  return spatial_ref_ ? spatial_ref_->get_spatial_ref()->get_text() : std::string();
}

std::shared_ptr<Geometry::Spatial_reference> Field_definition::get_spatial_reference() const {
  return spatial_ref_ ? spatial_ref_->get_spatial_ref() : nullptr;
}

// Reads a leading integer after optional white space and ignores what follows, so "12abc" gives
// 12. Empty text, text without a leading number and a value outside the range of int all throw,
// with the input as the message.
template <>
int string_to_number<int>(const std::string& text) {
  std::istringstream in(text);
  int value = 0;
  if (!(in >> value)) throw std::runtime_error(text);
  return value;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
