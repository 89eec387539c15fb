// Table's row checks without writing: the findings of a row map against the
// definition (types, nullability, subtypes and domains, unknown names), the
// default values per subtype, and the ids a synchronisation replaced.
#include <set>

#include "geodatabase/ddl/table_alteration.h"
#include "geodatabase/schema/domain.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/validation_utils.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

std::vector<Table::Field_error> Table::validate_(const Row_map& row, bool for_insert) {
  require_open_();
  using Code = Field_error::Error_code;
  std::vector<Field_error> findings;
  bool has_subtype = false;
  int subtype = 0;
  std::string subtype_field;
  Validation_utils::extract_subtype_info(row, definition_, has_subtype, subtype, subtype_field, findings);
  std::set<std::string, iless> names;
  for (const auto& entry : row) names.insert(entry.first);
  for (const Field_definition& field : definition_.get_fields_()) {
    const std::string& name = field.get_name();
    names.erase(name);
    if (name == subtype_field) continue;
    std::shared_ptr<Domain> domain;
    Validation_utils::fetch_domains(domain, has_subtype, subtype, field, database_, domains_);
    const auto found = row.find(name);
    if (found == row.end()) {
      const Value_type type = field.get_type();
      if (for_insert && !field.get_nullable() && type != Value_type::object_id && type != Value_type::global_id) {
        findings.emplace_back(name, Code::missing_value);
      }
      continue;
    }
    const Row_value& value = found->second;
    if (value.is_null() && !field.get_nullable()) {
      findings.emplace_back(name, Code::missing_value);
    } else if (!check_data_type_match(value, field)) {
      findings.emplace_back(name, Code::wrong_type);
    } else if (domain && !domain->is_valid(value)) {
      findings.emplace_back(name, Code::invalid_value);
    }
  }
  for (const std::string& name : names) findings.emplace_back(name, Code::no_such_field);
  return findings;
}

std::vector<Table::Field_error> Table::validate_for_insert(const Row_map& row) { return validate_(row, true); }

std::vector<Table::Field_error> Table::validate_for_update(const Row_map& row) { return validate_(row, false); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
