// The translation of a feature service's layer description into a table
// definition: fields with their domains, subtypes with their domains and
// defaults, template defaults; the token tables of the service format and
// the conversion of one JSON value into a row value. No state.
#include <boost/uuid/string_generator.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/date_time.h"
#include "common/exception.h"
#include "common/json_value.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/range_domain.h"
#include "geodatabase/schema/table_definition.h"
#include "map_renderer/features/feature_cache.h"
#include "map_renderer/features/feature_cache_errors.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Geodatabase::Value_type;
using Json_kind_ = Common::JSON_value::Value_type;

constexpr char kSchema_invalid_json_[] = "Invalid JSON.";

// A null pointer is of no kind, so callers can pass the result of a lookup without testing it
// first.
bool schema_is_(const std::shared_ptr<Common::JSON_value>& value, Json_kind_ kind) {
  return value && value->get_value_type() == kind;
}

// The object or array of a value read as one; "Invalid JSON." otherwise.
const Common::JSON_array& schema_array_(const std::shared_ptr<Common::JSON_value>& value, const char* where) {
  // The test must come before the cast, since static_cast verifies nothing and a null pointer
  // would be dereferenced. The returned reference shares no ownership, so the caller's value has
  // to outlive its use.
  if (!schema_is_(value, Common::JSON_value::value_array)) throw_feature_cache_error(kSchema_invalid_json_, where);
  return static_cast<const Common::JSON_array&>(*value);
}

const Common::JSON_object& schema_object_(const std::shared_ptr<Common::JSON_value>& value, const char* where) {
  if (!schema_is_(value, Common::JSON_value::value_object)) throw_feature_cache_error(kSchema_invalid_json_, where);
  return static_cast<const Common::JSON_object&>(*value);
}

// A new object of the value (an empty one for null), as the JSON layer's
// get_JSON_object reads a member.
std::shared_ptr<Common::JSON_object> schema_member_object_(const Common::JSON_object& object, const std::string& key) {
  return object.get_JSON_object(key);
}

// The range or coded-value domain a domain object defines, appended to the
// list; other types define none.
void schema_define_typed_domain_(const Common::JSON_object& domain, const std::string& name, Value_type field_type,
                                 Feature_cache::Domain_vector& domains) {
  // The field's type decides how bounds and codes are read: the same JSON 5 becomes a 16-bit
  // integer for an int16 field and a double for a float64 one. The list is not searched for the
  // name first, so a domain used by two fields is appended twice.
  const std::string& type = domain.get_string("type");
  if (type == "range") {
    domains.push_back(Feature_cache::define_range_domain_(name, field_type, domain.get_JSON_value("range")));
  } else if (type == "codedValue") {
    domains.push_back(Feature_cache::define_coded_domain_(name, field_type, domain.get_JSON_value("codedValues")));
  }
}

}  // namespace

const std::string Feature_cache::ms_service_info_table_name = "GDB_ServiceItems";

// Lookups are exact and case-sensitive, and define_fields_ fails on a token that is not a key
// here. The geometry entry is needed although define_fields_ adds no geometry field: without it
// such a field would be refused as invalid instead of being skipped.
const std::map<std::string, Value_type> Feature_cache::ms_field_types = {
    {"kaldoFieldTypeSmallInteger", Value_type::int16}, {"kaldoFieldTypeInteger", Value_type::int32},
    {"kaldoFieldTypeSingle", Value_type::float32},     {"kaldoFieldTypeDouble", Value_type::float64},
    {"kaldoFieldTypeString", Value_type::text},        {"kaldoFieldTypeDate", Value_type::date},
    {"kaldoFieldTypeOID", Value_type::object_id},      {"kaldoFieldTypeGeometry", Value_type::geometry},
    {"kaldoFieldTypeBlob", Value_type::blob},          {"kaldoFieldTypeRaster", Value_type::raster},
    {"kaldoFieldTypeGUID", Value_type::guid},          {"kaldoFieldTypeGlobalID", Value_type::global_id},
    {"kaldoFieldTypeXML", Value_type::xml},
};

// Feature_source::initialize_ looks up the layer's geometryType here and rejects the layer when
// the token is not a key.
const std::map<std::string, Geometry::Geometry::Geometry_type> Feature_cache::ms_geometry_types = {
    {"kaldoGeometryPoint", Geometry::Geometry::Geometry_type::point},
    {"kaldoGeometryEnvelope", Geometry::Geometry::Geometry_type::envelope},
    {"kaldoGeometryMultipoint", Geometry::Geometry::Geometry_type::multi_point},
    {"kaldoGeometryPolyline", Geometry::Geometry::Geometry_type::polyline},
    {"kaldoGeometryPolygon", Geometry::Geometry::Geometry_type::polygon},
};

// Adds the non-geometry fields in array order. The subtype, domain and default steps fetch fields
// from the table by name and write them back, so the fields must have been added by then.
void Feature_cache::define_fields_(Geodatabase::Table_definition& table, Domain_vector& domains,
                                   const std::shared_ptr<Common::JSON_value>& fields,
                                   const std::string& object_id_field) {
  static const char where[] =
      "static void Kaldo_pelltide::Map_renderer::Feature_cache::define_fields_(Geodatabase::Table_definition&, "
      "Domain_vector&, const std::shared_ptr<Common::JSON_value>&, const std::string&)";
  const Common::JSON_array& elements = schema_array_(fields, where);
  for (unsigned i = 0; i < elements.size(); ++i) {
    const Common::JSON_object& element = schema_object_(elements.get_JSON_value(i), where);
    const auto found = ms_field_types.find(element.get_string("type"));
    if (found == ms_field_types.end()) throw_feature_cache_error(kSchema_invalid_json_, where);
    Value_type type = found->second;
    // Only the token check applies to a geometry field; its name, length and other members are not
    // read.
    if (type == Value_type::geometry) continue;
    const std::string& name = element.get_string("name");
    // A service may describe its object id as a plain integer. For example, an element of type
    // kaldoFieldTypeInteger whose name equals object_id_field maps to int32 and is changed to
    // object_id here, so its values are later read as 64-bit. A text field of that name stays
    // text.
    if (name == object_id_field && (type == Value_type::int32 || type == Value_type::int64)) {
      type = Value_type::object_id;
    }
    // A field without a length gets width 0.
    const int width = element.has_pair("length") ? element.get_int32("length") : 0;
    Geodatabase::Field_definition field(name, type, width);
    // The two flags treat absence differently: a missing "editable" makes the field not editable,
    // while a missing "nullable" leaves the definition's own default in place.
    if (!element.has_pair("editable") || !element.get_bool("editable")) field.set_not_editable();
    if (element.has_pair("nullable")) field.set_nullable(element.get_bool("nullable"));
    // A "domain" member that is null arrives as an empty object, which define_domain_ takes as no
    // domain.
    if (element.has_pair("domain")) define_domain_(field, domains, schema_member_object_(element, "domain"));
    // These fields are new, hence fail_existing; the later steps store changed copies of them with
    // replace_existing.
    table.add_field(std::move(field), Geodatabase::Create_option::fail_existing);
  }
}

void Feature_cache::define_domain_(Geodatabase::Field_definition& field, Domain_vector& domains,
                                   const std::shared_ptr<Common::JSON_object>& domain) {
  // Both a null pointer and an empty object mean that the field has no domain, so the field and
  // the list stay untouched.
  if (!domain || domain->size() == 0) return;
  const std::string& name = domain->get_string("name");
  field.set_domain(name);
  // The type passed on is the field's final one, after any change to object_id, so that bounds and
  // codes have the same type as the column's values.
  schema_define_typed_domain_(*domain, name, field.get_type(), domains);
}

std::shared_ptr<Geodatabase::Range_domain> Feature_cache::define_range_domain_(
    const std::string& name, Value_type type, const std::shared_ptr<Common::JSON_value>& range) {
  static const char where[] =
      "static std::shared_ptr<Geodatabase::Range_domain> "
      "Kaldo_pelltide::Map_renderer::Feature_cache::define_range_domain_(const std::string&, Geodatabase::Value_type, "
      "const std::shared_ptr<Common::JSON_value>&)";
  const Common::JSON_array& bounds = schema_array_(range, where);
  // Elements past the second are ignored. For example, [0, 120] on an int16 field gives minimum 0
  // and maximum 120, while [0] fails.
  if (bounds.size() < 2) throw_feature_cache_error(kSchema_invalid_json_, where);
  auto domain = std::make_shared<Geodatabase::Range_domain>(name, type);
  // A JSON null bound reaches the domain as a null row value; it is not rejected here.
  domain->set_min_value(get_row_value(type, bounds.get_JSON_value(0)));
  domain->set_max_value(get_row_value(type, bounds.get_JSON_value(1)));
  return domain;
}

std::shared_ptr<Geodatabase::Coded_value_domain> Feature_cache::define_coded_domain_(
    const std::string& name, Value_type type, const std::shared_ptr<Common::JSON_value>& codes) {
  static const char where[] =
      "static std::shared_ptr<Geodatabase::Coded_value_domain> "
      "Kaldo_pelltide::Map_renderer::Feature_cache::define_coded_domain_(const std::string&, Geodatabase::Value_type, "
      "const std::shared_ptr<Common::JSON_value>&)";
  const Common::JSON_array& elements = schema_array_(codes, where);
  auto domain = std::make_shared<Geodatabase::Coded_value_domain>(name, type);
  for (unsigned i = 0; i < elements.size(); ++i) {
    const Common::JSON_object& element = schema_object_(elements.get_JSON_value(i), where);
    // The code is converted to the field's type, while the name stays text: {"code": 2, "name":
    // "Gravel"} on an int16 domain maps the 16-bit value 2 to "Gravel". A code of the wrong JSON
    // kind throws, which abandons the whole domain.
    domain->add_code(get_row_value(type, element.get_JSON_value("code")), element.get_string("name"));
  }
  return domain;
}

// Each JSON object in the array becomes one subtype, with its own domains and defaults stored on
// the table's fields under its code.
void Feature_cache::define_types_(Geodatabase::Table_definition& table, Domain_vector& domains,
                                  const std::string& subtype_field, const std::shared_ptr<Common::JSON_value>& types) {
  static const char where[] =
      "static void Kaldo_pelltide::Map_renderer::Feature_cache::define_types_(Geodatabase::Table_definition&, "
      "Domain_vector&, const std::string&, const std::shared_ptr<Common::JSON_value>&)";
  const Common::JSON_array& elements = schema_array_(types, where);
  bool first = true;
  for (unsigned i = 0; i < elements.size(); ++i) {
    // The test sits inside the loop so that an empty types array is accepted for a table without a
    // subtype field. With at least one element the field name is mandatory, even if that element
    // would be skipped below.
    if (subtype_field.empty()) throw_feature_cache_error("Subtype field name is is required for subtypes.", where);
    const std::shared_ptr<Common::JSON_value>& value = elements.get_JSON_value(i);
    if (!schema_is_(value, Common::JSON_value::value_object)) continue;
    const auto& type = static_cast<const Common::JSON_object&>(*value);
    const int code = type.get_int32("id");
    const std::string& name = type.get_string("name");
    // Subtypes are switched on once, with the first object's code and name, and later ones are
    // added to them. The flag is used rather than i == 0 because skipped elements may come first:
    // in [null, {...}] the second element is the one that enables subtypes.
    if (first) {
      table.enable_subtypes(subtype_field, code, name);
      first = false;
    } else {
      table.add_subtype(code, name);
      // Each type in turn becomes the default, so the last one stays it.
      table.set_default_subtype(code);
    }
    // Domains go before templates, and each step fetches its own copy of a field from the table.
    // The defaults are thus set on a copy that already carries the subtype's domain, and neither
    // step overwrites the other's result.
    if (type.has_pair("domains")) define_domains_for_subtype_(table, domains, code, type.get_JSON_value("domains"));
    if (type.has_pair("templates")) define_default_values_(table, type.get_JSON_value("templates"), code);
  }
}

// The object's keys are field names and its values are domain objects, so one call can change
// several fields for the one subtype code.
void Feature_cache::define_domains_for_subtype_(Geodatabase::Table_definition& table, Domain_vector& domains,
                                                int code, const std::shared_ptr<Common::JSON_value>& domains_value) {
  static const char where[] =
      "static void Kaldo_pelltide::Map_renderer::Feature_cache::define_domains_for_subtype_("
      "Geodatabase::Table_definition&, Domain_vector&, int, const std::shared_ptr<Common::JSON_value>&)";
  const Common::JSON_object& pairs = schema_object_(domains_value, where);
  Common::JSON_object::Iterator it = pairs.get_iterator();
  while (it.next()) {
    const Common::JSON_object& domain = schema_object_(it.get_current_value(), where);
    const std::string& type = domain.get_string("type");
    // An inherited domain keeps what the field itself has, so nothing is recorded for this
    // subtype.
    if (type == "inherited") continue;
    // This is a copy: the change takes effect only when add_field stores it back under the same
    // name with replace_existing.
    Geodatabase::Field_definition field = table.get_field(it.get_current_key());
    const std::string& name = domain.get_string("name");
    field.set_domain_for_subtype(code, name);
    schema_define_typed_domain_(domain, name, field.get_type(), domains);
    table.add_field(std::move(field), Geodatabase::Create_option::replace_existing);
  }
}

// Takes the defaults from one template only. They apply to the given subtype, or to the whole
// field when kNo_subtype is passed.
void Feature_cache::define_default_values_(Geodatabase::Table_definition& table,
                                           const std::shared_ptr<Common::JSON_value>& templates, int subtype) {
  static const char where[] =
      "static void Kaldo_pelltide::Map_renderer::Feature_cache::define_default_values_(Geodatabase::Table_definition&, "
      "const std::shared_ptr<Common::JSON_value>&, int)";
  const Common::JSON_array& elements = schema_array_(templates, where);
  std::shared_ptr<Common::JSON_object> attributes;
  // The loop ends at the first template whose prototype has attributes. Elements without a usable
  // prototype are passed over rather than refused, and templates after the chosen one have no
  // effect.
  for (unsigned i = 0; i < elements.size() && !attributes; ++i) {
    const std::shared_ptr<Common::JSON_value>& value = elements.get_JSON_value(i);
    if (!schema_is_(value, Common::JSON_value::value_object)) continue;
    const auto& element = static_cast<const Common::JSON_object&>(*value);
    if (!element.has_pair("prototype")) continue;
    const std::shared_ptr<Common::JSON_value>& prototype = element.get_JSON_value("prototype");
    if (!schema_is_(prototype, Common::JSON_value::value_object)) continue;
    const auto& prototype_object = static_cast<const Common::JSON_object&>(*prototype);
    if (prototype_object.has_pair("attributes")) attributes = prototype_object.get_JSON_object("attributes");
  }
  if (!attributes) return;
  Common::JSON_object::Iterator it = attributes->get_iterator();
  while (it.next()) {
    Geodatabase::Field_definition field = table.get_field(it.get_current_key());
    // The value is read by the field's own type, so an attribute of the wrong JSON kind throws
    // instead of giving a default of another type.
    const Geodatabase::Row_value value = get_row_value(field.get_type(), it.get_current_value());
    // A null attribute sets no default and leaves one set earlier unchanged.
    if (value.is_null()) continue;
    // For example, attributes {"STATUS": 1} with subtype 3 make 1 the default of STATUS for rows
    // of subtype 3 alone; with kNo_subtype it becomes the default of the field itself.
    if (subtype == kNo_subtype) {
      field.set_default_value(value);
    } else {
      field.set_default_value_for_subtype(subtype, value);
    }
    table.add_field(std::move(field), Geodatabase::Create_option::replace_existing);
  }
}

void Feature_cache::define_relationships_(Relationship_vector&,
                                          const std::shared_ptr<Common::JSON_value>& relationships_value) {
  static const char where[] =
      "static void Kaldo_pelltide::Map_renderer::Feature_cache::define_relationships_(Relationship_vector&, "
      "const std::shared_ptr<Common::JSON_value>&)";
  schema_array_(relationships_value, where);
}

// Shared by the schema translation and the feature import, so defaults, domain codes and imported
// attributes are converted by the same rules.
Geodatabase::Row_value get_row_value(Value_type type, const std::shared_ptr<Common::JSON_value>& value) {
  static const char where[] =
      "Geodatabase::Row_value Kaldo_pelltide::Map_renderer::get_row_value(Geodatabase::Value_type, "
      "const std::shared_ptr<Common::JSON_value>&)";
  Geodatabase::Row_value result;
  // Null returns before the type is looked at, so a null is accepted even for blob, geometry and
  // raster, whose other values throw below.
  if (!value || value->get_value_type() == Common::JSON_value::value_null) return result;
  // Accepts the three numeric JSON kinds and refuses the rest, so the string "5" is not read as a
  // number. The check is what makes the cast valid.
  const auto number = [&]() -> const Common::JSON_number& {
    const Json_kind_ kind = value->get_value_type();
    if (kind != Common::JSON_value::value_int32 && kind != Common::JSON_value::value_int64 &&
        kind != Common::JSON_value::value_double) {
      Common::throw_JSON_object_exception(Common::JSON_object_exception::expecting_value_number);
    }
    return static_cast<const Common::JSON_number&>(*value);
  };
  // Returns a reference into the JSON value, which has to stay alive until the text has been
  // copied or parsed.
  const auto text = [&]() -> const std::string& {
    if (value->get_value_type() != Common::JSON_value::value_string) {
      Common::throw_JSON_object_exception(Common::JSON_object_exception::expecting_value_string);
    }
    return static_cast<const Common::JSON_string&>(*value).get_string();
  };
  switch (type) {
    case Value_type::int16:
      // Keeps the low 16 bits and reads them as signed, without a range check: 65535 becomes -1
      // and 70000 becomes 4464.
      result = static_cast<short>(static_cast<std::uint16_t>(number().get_int32() & 0xFFFF));
      break;
    case Value_type::int32:
      result = number().get_int32();
      break;
    case Value_type::int64:
    // Object ids are read as 64-bit, also where the service declared the field as a plain integer.
    case Value_type::object_id:
      result = number().get_int64();
      break;
    case Value_type::guid:
    case Value_type::global_id:
      // The Boost generator accepts the text with or without braces and throws on malformed text.
      result = boost::uuids::string_generator()(text());
      break;
    case Value_type::float32:
      // Narrowing rounds to the nearest float, so 0.1 does not keep its double value.
      result = static_cast<float>(number().get_double());
      break;
    case Value_type::float64:
      result = number().get_double();
      break;
    case Value_type::date:
      // The number counts milliseconds from the start of 1970: 86400000 is 2 January 1970.
      result = Common::Date_time::from_unix_milliseconds(number().get_int64());
      break;
    case Value_type::text:
    case Value_type::xml:
      result = text();
      break;
    case Value_type::blob:
    case Value_type::geometry:
    case Value_type::raster:
      // Thrown as the foundation's shared exception, which every caller of
      // the cache catches, holding the not-implemented kind.
      throw std::shared_ptr<Common::Exception>(std::make_shared<Common::Not_implemented_exception>("Not implemented.", where));
    // Catches the value types that have no case above, so a type added later fails here until it
    // gets a conversion.
    default:
      throw_feature_cache_error(kSchema_invalid_json_, where);
  }
  return result;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
