#include "geodatabase/schema/table_definition.h"

#include <algorithm>
#include <limits>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_rules.h"
#include "geodatabase/schema/field_rules.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

bool is_unique_kind_(Value_type type) {
  return type == Value_type::object_id || type == Value_type::global_id || type == Value_type::geometry;
}

void check_int16_code_(const Field_definition& field, std::int32_t code) {
  if (field.get_type() == Value_type::int16 &&
      (code < std::numeric_limits<std::int16_t>::min() || code > std::numeric_limits<std::int16_t>::max())) {
    throw geodatabase_error(value_out_of_range);
  }
}

// The default value of a subtype field: the code in the field's own type.
Row_value code_value_(const Field_definition& field, std::int32_t code) {
  switch (field.get_type()) {
    case Value_type::int16: return Row_value(static_cast<short>(code));
    case Value_type::int64: return Row_value(static_cast<long long>(code));
    default: return Row_value(static_cast<int>(code));
  }
}

// The catalog's shape code of a geometry type; 32 for a type without one.
int catalog_shape_code_(int geometry_type) {
  switch (geometry_type) {
    case 0x201: return 1;
    case 0x2206: return 2;
    case 0x6407: return 3;
    case 0x6C08: return 4;
    case 0xC05: return 5;
    case 0x1402: return 13;
    case 0x1403: return 15;
    case 0x1404: return 16;
    default: throw geodatabase_error(shape_type_not_supported);
  }
}

template <class Definition>
bool sets_are_equal_(const std::vector<Definition>& a, const std::vector<Definition>& b) {
  std::map<std::string, const Definition*> by_name;
  for (const auto& d : a) by_name[d.get_name()] = &d;
  for (const auto& d : b) {
    const auto found = by_name.find(d.get_name());
    if (found == by_name.end() || !(*found->second == d)) return false;
    by_name.erase(found);
  }
  return by_name.empty();
}

}  // namespace

std::vector<Field_definition>::const_iterator find_by_name(const std::vector<Field_definition>& fields,
                                                           const std::string& name) {
  return std::find_if(fields.begin(), fields.end(), name_equals(unquote_name(name)));
}

std::vector<Field_definition>::iterator find_by_name(std::vector<Field_definition>& fields, const std::string& name) {
  return std::find_if(fields.begin(), fields.end(), name_equals(unquote_name(name)));
}

bool maps_are_equal(const std::map<int, std::string>& a, const std::map<int, std::string>& b) { return a == b; }

bool equal_dsid(long long a, long long b) { return a == b || a == -1 || b == -1; }

bool sets_are_equal(const std::vector<Field_definition>& a, const std::vector<Field_definition>& b) {
  return sets_are_equal_(a, b);
}

bool sets_are_equal(const std::vector<Index_definition>& a, const std::vector<Index_definition>& b) {
  return sets_are_equal_(a, b);
}

void if_not_editable_throw(const Table_definition& table_definition) {
  if (!table_definition.get_is_editable()) throw geodatabase_error(table_not_editable, table_definition.get_name());
}

Table_definition::Table_definition(const Table_definition& other)
    : Item_definition(other),
      subtypes_(other.subtypes_),
      fields_(other.fields_),
      indexes_(other.indexes_),
      subtype_field_(other.subtype_field_),
      default_subtype_(other.default_subtype_),
      attachments_enabled_(other.attachments_enabled_),
      creator_field_(other.creator_field_),
      creation_time_field_(other.creation_time_field_),
      editor_field_(other.editor_field_),
      edit_time_field_(other.edit_time_field_),
      time_in_utc_(other.time_in_utc_),
      is_editable_(other.is_editable_),
      extent_(other.extent_),
      field_filtering_present_(other.field_filtering_present_),
      filtered_field_names_(other.filtered_field_names_),
      attachment_base_table_(other.attachment_base_table_),
      attachment_base_table_oid_(other.attachment_base_table_oid_),
      attachment_base_table_key_(other.attachment_base_table_key_) {}

Table_definition::Table_definition(Table_definition&& other) noexcept
    : Item_definition(std::move(other)),
      subtypes_(std::move(other.subtypes_)),
      fields_(std::move(other.fields_)),
      indexes_(std::move(other.indexes_)),
      subtype_field_(std::move(other.subtype_field_)),
      default_subtype_(other.default_subtype_),
      attachments_enabled_(other.attachments_enabled_),
      creator_field_(std::move(other.creator_field_)),
      creation_time_field_(std::move(other.creation_time_field_)),
      editor_field_(std::move(other.editor_field_)),
      edit_time_field_(std::move(other.edit_time_field_)),
      time_in_utc_(other.time_in_utc_),
      is_editable_(other.is_editable_),
      extent_(std::move(other.extent_)),
      field_filtering_present_(other.field_filtering_present_),
      filtered_field_names_(std::move(other.filtered_field_names_)),
      attachment_base_table_(std::move(other.attachment_base_table_)),
      attachment_base_table_oid_(std::move(other.attachment_base_table_oid_)),
      attachment_base_table_key_(std::move(other.attachment_base_table_key_)) {}

Table_definition& Table_definition::operator=(const Table_definition& other) {
  if (this == &other) return *this;
  set_name(other.get_name());
  set_dataset_id_(other.get_dataset_id());
  fields_ = other.fields_;
  indexes_ = other.indexes_;
  subtype_field_ = other.subtype_field_;
  default_subtype_ = other.default_subtype_;
  attachments_enabled_ = other.attachments_enabled_;
  creator_field_ = other.creator_field_;
  creation_time_field_ = other.creation_time_field_;
  editor_field_ = other.editor_field_;
  edit_time_field_ = other.edit_time_field_;
  time_in_utc_ = other.time_in_utc_;
  set_change_tracked(other.get_change_tracked());
  subtypes_ = other.subtypes_;
  is_editable_ = other.is_editable_;
  extent_ = other.extent_;
  field_filtering_present_ = other.field_filtering_present_;
  filtered_field_names_ = other.filtered_field_names_;
  attachment_base_table_ = other.attachment_base_table_;
  attachment_base_table_oid_ = other.attachment_base_table_oid_;
  attachment_base_table_key_ = other.attachment_base_table_key_;
  return *this;
}

void Table_definition::set_name(const std::string& name) {
  if (is_reserved_table_name(name)) throw geodatabase_error(reserved_name, name);
  Item_definition::set_name(name);
  for (auto& index : indexes_) {
    if (index.get_type() == Index_definition::Index_type::spatial) {
      index.auto_name(*this);
      break;
    }
  }
}

Field_definition Table_definition::get_field(const std::string& name) const {
  const auto found = find_by_name(fields_, name);
  if (found == fields_.end()) throw geodatabase_error(field_not_found);
  return *found;
}

std::string Table_definition::get_field_name(Value_type type) const {
  for (const auto& field : fields_) {
    if (field.get_type() == type) return field.get_name();
  }
  return std::string();
}

std::string Table_definition::get_spatial_index_name() const {
  for (const auto& index : indexes_) {
    if (index.get_type() == Index_definition::Index_type::spatial) return index.get_name();
  }
  return std::string();
}

bool Table_definition::get_editor_tracking_enabled() const {
  return !creator_field_.empty() || !creation_time_field_.empty() || !editor_field_.empty() ||
         !edit_time_field_.empty();
}

bool Table_definition::is_ogc_() const {
  return std::any_of(fields_.begin(), fields_.end(), [](const Field_definition& f) {
    return f.get_type() == Value_type::geometry && f.get_geometry_storage() == Field_definition::Geometry_storage::ogc;
  });
}

void Table_definition::add_field(Field_definition&& field, Create_option option) {
  if_not_editable_throw(*this);
  add_field_(std::move(field), option);
}

void Table_definition::add_field(const Field_definition& field, Create_option option) {
  if_not_editable_throw(*this);
  add_field_(field, option);
}

void Table_definition::add_field_(Field_definition field, Create_option option) {
  if (is_reserved_field_name(field.get_name())) throw geodatabase_error(reserved_name, field.get_name());
  const auto existing = find_by_name(fields_, field.get_name());
  if (existing != fields_.end() &&
      !add_goes_on(option, *existing, field, field_already_exists, [&] { delete_field(field.get_name()); })) {
    return;
  }
  if (is_unique_kind_(field.get_type()) && !get_field_name(field.get_type()).empty()) {
    throw geodatabase_error(duplicate_special_field);
  }
  changed_fields_.push_back(field.get_name());
  fields_.push_back(std::move(field));
}

void Table_definition::delete_field(const std::string& name) {
  if_not_editable_throw(*this);
  if (iequals(name, subtype_field_)) throw geodatabase_error(cannot_delete_field);
  const auto found = find_by_name(fields_, name);
  if (found == fields_.end()) throw geodatabase_error(field_not_found);
  if (is_unique_kind_(found->get_type()) || !found->get_deletable()) throw geodatabase_error(cannot_delete_field);
  fields_.erase(found);
  // Indexes name their fields as stored; only that exact spelling drops one.
  indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                [&](const Index_definition& index) {
                                  const auto fields = index.get_fields();
                                  return std::find(fields.begin(), fields.end(), name) != fields.end();
                                }),
                 indexes_.end());
  for (std::string* tracked : {&creator_field_, &creation_time_field_, &editor_field_, &edit_time_field_}) {
    if (iequals(name, *tracked)) {
      tracked->clear();
      break;
    }
  }
  changed_fields_.push_back(name);
}

void Table_definition::alter_field(const Field_definition& field) {
  if_not_editable_throw(*this);
  const std::string original = field.get_original_name_();
  const auto existing = find_by_name(fields_, original);
  if (existing == fields_.end()) throw geodatabase_error(field_not_found);
  if (field.is_renamed_() && find_by_name(fields_, field.get_name()) != fields_.end()) {
    throw geodatabase_error(field_already_exists);
  }
  validate_field_update(*existing, field);
  *existing = field;
  if (!field.is_renamed_()) return;
  for (std::string* tracked : {&creator_field_, &creation_time_field_, &editor_field_, &edit_time_field_}) {
    if (iequals(original, *tracked)) {
      *tracked = field.get_name();
      break;
    }
  }
  for (auto& index : indexes_) index.field_renamed_(field);
  changed_fields_.push_back(original);
}

void Table_definition::add_index(Index_definition&& index, Create_option option) { add_index_(std::move(index), option); }

void Table_definition::add_index(const Index_definition& index, Create_option option) { add_index_(index, option); }

void Table_definition::add_index_(Index_definition index, Create_option option) {
  if (is_reserved_index_name(index.get_name())) throw geodatabase_error(reserved_name, index.get_name());
  const auto colliding = find_colliding_index(indexes_, index);
  if (colliding != indexes_.end() &&
      !add_goes_on(option, *colliding, index, index_exists, [&] { delete_index(index.get_name()); })) {
    return;
  }
  for (const auto& field : index.get_fields()) {
    if (find_by_name(fields_, field) == fields_.end()) throw geodatabase_error(field_not_found);
  }
  if (index.get_name().empty() || index.get_type() == Index_definition::Index_type::spatial) index.auto_name(*this);
  indexes_.push_back(std::move(index));
}

void Table_definition::delete_index(const std::string& name) {
  const name_equals matches(unquote_name(name));
  const auto kept = std::remove_if(indexes_.begin(), indexes_.end(),
                                   [&](const Index_definition& index) { return matches(index.get_name()); });
  if (kept == indexes_.end()) throw geodatabase_error(index_not_found);
  indexes_.erase(kept, indexes_.end());
}

void Table_definition::set_fields_and_indexes_(std::vector<Field_definition>&& fields,
                                               std::vector<Index_definition>&& indexes) {
  std::vector<Field_definition> previous = std::move(fields_);
  fields_ = std::move(fields);
  // The definitions already held win over those found in the file.
  for (const auto& held : previous) {
    const auto found = find_by_name(fields_, held.get_name());
    if (found != fields_.end()) *found = held;
  }
  const std::string oid = get_field_name(Value_type::object_id);
  const std::string global_id = get_field_name(Value_type::global_id);
  indexes_ = std::move(indexes);
  indexes_.erase(std::remove_if(indexes_.begin(), indexes_.end(),
                                [&](const Index_definition& index) {
                                  const auto names = index.get_fields();
                                  return names.size() == 1 &&
                                         ((!oid.empty() && names[0] == oid) ||
                                          (!global_id.empty() && names[0] == global_id));
                                }),
                 indexes_.end());
}

void Table_definition::enable_subtypes(const std::string& field, std::int32_t code, const std::string& name) {
  disable_subtypes();
  const auto found = find_by_name(fields_, field);
  if (found == fields_.end()) throw geodatabase_error(field_not_found);
  const Value_type type = found->get_type();
  if (type != Value_type::int16 && type != Value_type::int32 && type != Value_type::int64) {
    throw geodatabase_error(subtype_field_not_integer);
  }
  subtype_field_ = found->get_name();
  add_subtype(code, name);
  set_default_subtype(code);
}

void Table_definition::disable_subtypes() {
  if_not_editable_throw(*this);
  subtype_field_.clear();
  subtypes_.clear();
  default_subtype_ = 0;
  for (auto& field : fields_) field.remove_subtypes();
}

void Table_definition::add_subtype(std::int32_t code, const std::string& name) {
  if_not_editable_throw(*this);
  if (subtype_field_.empty()) throw geodatabase_error(subtypes_not_enabled);
  if (subtypes_.count(code) != 0) throw geodatabase_error(subtype_exists);
  check_int16_code_(get_field(subtype_field_), code);
  subtypes_[code] = name;
  for (auto& field : fields_) {
    if (iequals(field.get_name(), subtype_field_)) continue;
    if (!field.get_domain().empty()) field.set_domain_for_subtype(code, field.get_domain());
    const Row_value default_value = field.get_default_value();
    if (!default_value.is_null()) field.set_default_value_for_subtype(code, default_value);
  }
}

void Table_definition::delete_subtype(std::int32_t code) {
  if_not_editable_throw(*this);
  if (code == default_subtype_) default_subtype_ = 0;
  subtypes_.erase(code);
  for (auto& field : fields_) field.remove_domain_from_subtype(code);
}

void Table_definition::set_default_subtype(std::int32_t code) {
  if_not_editable_throw(*this);
  if (subtypes_.count(code) == 0) throw geodatabase_error(item_not_found);
  if (subtype_field_.empty()) throw geodatabase_error(subtypes_not_enabled);
  Field_definition field = get_field(subtype_field_);
  check_int16_code_(field, code);
  field.set_default_value(code_value_(field, code));
  alter_field(field);
  default_subtype_ = code;
}

void Table_definition::validate_subtypes() const {
  for (const auto& field : fields_) {
    for (const int code : field.get_subtypes_for_domains()) {
      if (subtypes_.count(code) == 0) throw geodatabase_error(invalid_subtype);
    }
  }
}

void Table_definition::enable_editor_tracking(std::string creator, std::string creation_time, std::string editor,
                                              std::string edit_time) {
  if_not_editable_throw(*this);
  creator_field_ = std::move(creator);
  creation_time_field_ = std::move(creation_time);
  editor_field_ = std::move(editor);
  edit_time_field_ = std::move(edit_time);
  const std::pair<const std::string*, Value_type> tracked[] = {
      {&creator_field_, Value_type::text},
      {&creation_time_field_, Value_type::date},
      {&editor_field_, Value_type::text},
      {&edit_time_field_, Value_type::date},
  };
  for (const auto& t : tracked) {
    if (t.first->empty()) continue;
    // A field of the tracked type that the table already lists (a service's
    // own editor fields, with their widths) is taken as it is.
    const auto existing = find_by_name(fields_, *t.first);
    if (existing != fields_.end() && existing->get_type() == t.second) continue;
    Field_definition field(*t.first, t.second, 0);
    field.set_not_editable();
    add_field(std::move(field), Create_option::use_existing);
  }
}

void Table_definition::enable_editor_tracking() {
  enable_editor_tracking("created_user", "created_date", "last_edited_user", "last_edited_date");
}

void Table_definition::disable_editor_tracking() {
  if_not_editable_throw(*this);
  creator_field_.clear();
  creation_time_field_.clear();
  editor_field_.clear();
  edit_time_field_.clear();
}

void Table_definition::enable_attachments() {
  if_not_editable_throw(*this);
  attachments_enabled_ = true;
}

void Table_definition::disable_attachments() {
  if_not_editable_throw(*this);
  attachments_enabled_ = false;
}

void Table_definition::set_attachment_table_info_(std::string base_table, std::string key) {
  attachment_base_table_ = std::move(base_table);
  attachment_base_table_key_ = std::move(key);
}

void Table_definition::set_attachment_table_oid_(std::string oid) { attachment_base_table_oid_ = std::move(oid); }

bool Table_definition::update_extent_(const Geometry::Envelope& envelope) {
  if (extent_.contains(envelope)) return false;
  extent_.merge(envelope);
  return true;
}

void Table_definition::clear_change_tracking_() {
  Item_definition::clear_change_tracking_();
  changed_fields_.clear();
  for (auto& field : fields_) field.clear_change_tracking_();
}

void Table_definition::get_catalog_dataset_fields_(std::string& path, int& subtype1, int& subtype2,
                                                   std::string& info1, std::string& info2, std::string& text6,
                                                   std::string& text7, int& properties) const {
  path = "\\" + get_name();
  const auto geometry = std::find_if(fields_.begin(), fields_.end(),
                                     [](const Field_definition& f) { return f.get_type() == Value_type::geometry; });
  if (geometry != fields_.end()) {
    subtype1 = 1;
    subtype2 = catalog_shape_code_(static_cast<int>(geometry->get_shape_type()));
    info1 = geometry->get_name();
  } else {
    subtype1 = -1;
    subtype2 = -1;
    info1.clear();
  }
  info2.clear();
  text6.clear();
  text7.clear();
  properties = 1;
}

bool Table_definition::operator==(const Table_definition& other) const {
  return iequals(get_name(), other.get_name()) && equal_dsid(get_dataset_id(), other.get_dataset_id()) &&
         sets_are_equal(fields_, other.fields_) && sets_are_equal(indexes_, other.indexes_) &&
         iequals(subtype_field_, other.subtype_field_) && default_subtype_ == other.default_subtype_ &&
         attachments_enabled_ == other.attachments_enabled_ && iequals(creator_field_, other.creator_field_) &&
         iequals(creation_time_field_, other.creation_time_field_) && iequals(editor_field_, other.editor_field_) &&
         iequals(edit_time_field_, other.edit_time_field_) && time_in_utc_ == other.time_in_utc_ &&
         get_change_tracked() == other.get_change_tracked() && maps_are_equal(subtypes_, other.subtypes_) &&
         is_editable_ == other.is_editable_ && field_filtering_present_ == other.field_filtering_present_ &&
         iequals(filtered_field_names_, other.filtered_field_names_);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
