// Validation_utils: the steps row validation shares: reading a row's subtype
// and fetching a field's domain. Free functions on the caller's thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "geodatabase/tables/field_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Database;
class Domain;
class Field_definition;
class Table_definition;

namespace Validation_utils {

/// The open domains by name (names compared ignoring case).
using Domain_cache = std::map<std::string, std::shared_ptr<Domain>, iless>;

/// When the definition has subtypes: `subtype_field` becomes its subtype
/// field's name, and the row's value there (read as int32 when so tagged,
/// else as int16: a null value throws geodatabase_error 55, another tag 19)
/// is the subtype when the table has it (`has_subtype` then true). An
/// absent value adds finding 1 on the subtype field, an unknown code
/// finding 2. Without subtypes nothing changes.
void extract_subtype_info(const Row_map& row, const Table_definition& definition, bool& has_subtype, int& subtype,
                          std::string& subtype_field, std::vector<Field_error>& findings);

/// The field's domain (for the subtype when `use_subtype`, else its own):
/// from the cache when it holds the name, else read from the catalog (a
/// missing domain throws 35) and added to this copy of the cache only.
/// Null when the field names no domain.
void fetch_domains(std::shared_ptr<Domain>& domain, bool use_subtype, int subtype, const Field_definition& field,
                   std::shared_ptr<Database> database, Domain_cache domains);

}  // namespace Validation_utils
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
