#include "geodatabase/schema/index_definition.h"

#include <boost/algorithm/string/predicate.hpp>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

namespace {

constexpr std::size_t generated_base_limit_ = 122;

const char* prefix_(Index_definition::Index_type type) {
  switch (type) {
    case Index_definition::Index_type::ordinary:
      return "IX_";
    case Index_definition::Index_type::unique:
      return "UX_";
    case Index_definition::Index_type::primary_key:
      return "PK_";
    default:
      return "";
  }
}

}  // namespace

Index_definition::Index_definition(std::string name, Index_type type, std::string field)
    : type_(type), name_(std::move(name)), fields_{std::move(field)} {}

Index_definition::Index_definition(std::string name, Index_type type, std::string field1, std::string field2)
    : type_(type), name_(std::move(name)), fields_{std::move(field1), std::move(field2)} {}

Index_definition::Index_definition(std::string name, Index_type type, std::string field1, std::string field2,
                                   std::string field3)
    : type_(type), name_(std::move(name)), fields_{std::move(field1), std::move(field2), std::move(field3)} {}

bool Index_definition::operator==(const Index_definition& other) const {
  return type_ == other.type_ && boost::algorithm::iequals(name_, other.name_) &&
         vectors_are_equal(fields_, other.fields_);
}

void Index_definition::field_renamed_(const Field_definition& field) {
  for (std::string& name : fields_) {
    if (boost::algorithm::iequals(name, field.get_original_name_())) name = field.get_name();
  }
}

void Index_definition::auto_name(const Table_definition& table) {
  const std::string& table_name = table.get_name();
  if (table_name.empty()) throw geodatabase_error(table_must_be_named);
  if (type_ == Index_type::spatial) {
    name_ = create_spatial_index_name(table_name, table.get_field_name(Value_type::geometry));
    return;
  }
  const std::string prefix = prefix_(type_);
  std::size_t limit = generated_base_limit_;
  std::string base = trim_name(table_name, limit);
  for (int n = 1;;) {
    const std::string candidate = prefix + base + "_" + std::to_string(n);
    const bool valid = is_valid_name(candidate);
    if (valid && !does_name_exist(table.get_indexes_(), candidate)) {
      name_ = candidate;
      return;
    }
    if (valid) {
      ++n;
    } else if (base.empty()) {
      // Only a prefix and a counter are left; valid table names never get here.
      throw geodatabase_error(name_too_long, candidate);
    } else {
      base = trim_name(base, --limit);
    }
  }
}

bool does_name_exist(const std::vector<Index_definition>& indexes, const std::string& name) {
  const std::string wanted = unquote_name(name);
  for (const Index_definition& index : indexes) {
    if (boost::algorithm::iequals(unquote_name(index.get_name_()), wanted)) return true;
  }
  return false;
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
