// The catalog XML form of a field definition: one GPFieldInfoEx element.
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/date_time.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/definition_xml.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

// The numeric default of a field type as a double; 40 for a type that
// cannot have one.
double numeric_default_(const Row_value& value, Value_type type) {
  switch (type) {
    case Value_type::int16:
      return double(short(value));
    case Value_type::int32:
      return double(int(value));
    case Value_type::int64:
      return double(static_cast<long long>(value));
    case Value_type::float32:
      return double(float(value));
    case Value_type::float64:
      return double(value);
    case Value_type::date:
      return Common::Date_time(value).to_ole();
    default:
      throw geodatabase_error(default_value_not_supported);
  }
}

// Truncation toward zero; outside text (NaN, values beyond the type) comes
// to 0 or the nearest bound instead of an undefined conversion.
template <class Integer>
Integer truncated_(double d) {
  if (std::isnan(d)) return 0;
  if (d <= double(std::numeric_limits<Integer>::min())) return std::numeric_limits<Integer>::min();
  if (d >= double(std::numeric_limits<Integer>::max())) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(d);
}

// A DefaultValueNumeric read back as the field type's value.
Row_value numeric_value_(double d, Value_type type) {
  switch (type) {
    case Value_type::int16:
      return Row_value(truncated_<short>(d));
    case Value_type::int32:
      return Row_value(truncated_<int>(d));
    case Value_type::int64:
      return Row_value(truncated_<long long>(d));
    case Value_type::float32:  // beyond the float range: an infinity
      return Row_value(std::fabs(d) > std::numeric_limits<float>::max()
                           ? static_cast<float>(d > 0 ? HUGE_VALF : -HUGE_VALF)
                           : static_cast<float>(d));
    case Value_type::float64:
      return Row_value(d);
    case Value_type::date:
      return Row_value(Common::Date_time::from_ole(d));
    default:
      throw geodatabase_error(data_type_mismatch);
  }
}

}  // namespace

void Field_definition::write_(Xml_writer& w, const bool& top_level) const {
  const char* element = top_level ? Xml_types::FIELDINFO_FULLNAME : Xml_types::FIELDINFO;
  w.begin_start_element(element);
  if (top_level) add_namespaces(w);
  w.add_attribute(Xml_types::XSITYPE, Xml_types::FIELDINFO_FULLNAME);
  w.end_start_element();
  write_element(w, "Name", quote_only_if_required(name_));
  write_element(w, "Alias", alias_);
  write_element(w, "ModelName", model_name_);
  if (!domain_.empty()) write_element(w, "DomainName", domain_);
  w.begin_start_element("FieldType");
  w.end_start_element();
  write_fieldtype_text(w, type_);
  w.add_end_element("FieldType");
  if (default_value_) {
    if (type_ == Value_type::text) {
      write_element(w, "DefaultValueString", std::string(*default_value_));
    } else {
      write_element(w, "DefaultValueNumeric", numeric_default_(*default_value_, type_));
    }
  }
  write_element(w, "IsNullable", nullable_);
  if (domain_fixed_) write_element(w, "DomainFixed", true);
  if (!deletable_) write_element(w, "Required", true);
  if (!editable_) write_element(w, "Editable", false);
  w.add_end_element(element);
}

void Field_definition::read_(Xml_reader& r) {
  if (!r.is_element_name_equals(Xml_types::FIELDINFO) && !r.is_element_name_equals(Xml_types::FIELDINFO_FULLNAME)) {
    throw geodatabase_error(invalid_xml);
  }
  if (!r.move_to_inner()) throw geodatabase_error(invalid_xml);
  name_ = unqualify(r.read_string("Name", false));
  auto next = [&] {
    if (!r.move_next()) throw geodatabase_error(invalid_xml);
  };
  for (next(); !r.is_element_name_equals("FieldType"); next()) {
    std::string* target = r.is_element_name_equals("Alias")        ? &alias_
                          : r.is_element_name_equals("ModelName")  ? &model_name_
                          : r.is_element_name_equals("DomainName") ? &domain_
                                                                   : nullptr;
    if (target != nullptr && r.has_content()) *target = r.get_content_as_string();
  }
  type_ = read_fieldtype_from_text(r.get_content_as_string());
  for (next(); !r.is_element_name_equals("IsNullable"); next()) {
    if (r.is_element_name_equals("DefaultValueNumeric")) {
      default_value_ = std::make_unique<Row_value>(numeric_value_(r.get_content_as_double(), type_));
    } else if (r.is_element_name_equals("DefaultValueString")) {
      default_value_ = std::make_unique<Row_value>(r.get_content_as_string());
    }
  }
  nullable_ = r.get_content_as_bool();
  while (r.move_next()) {
    if (r.is_element_name_equals("Editable")) {
      editable_ = r.get_content_as_bool();
    } else if (r.is_element_name_equals("DomainFixed")) {
      domain_fixed_ = true;
    } else if (r.is_element_name_equals("Required")) {
      deletable_ = false;
    }
  }
  r.move_out_of_inner();
}

void Field_definition::read_spatial_ref(Xml_reader& r) {
  spatial_ref_ = Spatial_ref::init();
  spatial_ref_->read(r);
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
