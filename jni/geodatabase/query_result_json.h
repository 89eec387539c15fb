// The query result texts of the local query natives, written straight from
// a cursor into text: the feature set JSON (field descriptions and one
// attribute record per row) and the related ids JSON (related object ids
// grouped by origin feature). No white space; Java parses them.
#pragma once

#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
class Cursor;
class Field_definition;
}  // namespace Geodatabase

namespace Pelltide_java {

/// {"displayFieldName":"","fields":[…],"features":[{"attributes":{…}},…]}
/// over the cursor's rows from its current position to its end; GUID,
/// global id and geometry fields are left out.
std::string feature_set_to_json(Geodatabase::Cursor& cursor);
/// The same text in pieces, to be read one after the other.
std::vector<std::string> feature_set_to_json_pieces(Geodatabase::Cursor& cursor);

/// The field type token ("kaldoFieldTypeInteger", …; "" for dates, blobs,
/// rasters and XML).
const char* field_type_to_json(Geodatabase::Value_type type);

/// "name":value of that field of the cursor's current row. Null texts are
/// the string "null", other nulls the string "NaN"; integers and object ids
/// in full 64 bits.
void field_value_to_json(const Geodatabase::Cursor& cursor, int column, const Geodatabase::Field_definition& field,
                         std::string& out);

/// {"relatedRecordGroups":[{"objectId":o,"relatedRecords":[r,…]},…]},
/// groups in ascending origin id, related ids in cursor order.
std::string related_ids_to_json(Geodatabase::Cursor& cursor);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
