#include "geodatabase/tables/validation_utils.h"

#include "geodatabase/catalog/domain_schema.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/table_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Validation_utils {

void extract_subtype_info(const Row_map& row, const Table_definition& definition, bool& has_subtype, int& subtype,
                          std::string& subtype_field, std::vector<Field_error>& findings) {
  if (!definition.get_subtypes_enabled()) return;
  subtype_field = definition.get_subtype_field();
  const auto found = row.find(subtype_field);
  if (found == row.end()) {
    findings.emplace_back(subtype_field, Field_error::Error_code::missing_value);
    return;
  }
  const Row_value& value = found->second;
  const int code = value.get_type() == Value_type::int32 ? static_cast<int>(value) : static_cast<short>(value);
  if (!definition.get_subtype_exists(code)) {
    findings.emplace_back(subtype_field, Field_error::Error_code::invalid_value);
    return;
  }
  subtype = code;
  has_subtype = true;
}

void fetch_domains(std::shared_ptr<Domain>& domain, bool use_subtype, int subtype, const Field_definition& field,
                   std::shared_ptr<Database> database, Domain_cache domains) {
  domain.reset();
  const std::string name = use_subtype ? field.get_domain_for_subtype(subtype) : field.get_domain();
  if (name.empty()) return;
  const auto cached = domains.find(name);
  if (cached != domains.end()) {
    domain = cached->second;
    return;
  }
  domain = Details::Domain_schema::describe(database, name);
  domains.emplace(name, domain);
}

}  // namespace Validation_utils
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
