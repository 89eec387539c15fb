// What the catalog's item and relationship statements share: the type GUIDs
// of a reference, the type filter that ends a lookup, and the bindings of a
// reference's catalog name and GUIDs. Internal to the catalog floor; used on
// the database's thread.
#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>
#include <vector>

#include "geodatabase/core/value_types.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

class Binding;
struct Catalog_item_reference;

namespace Catalog_sql {

/// Whether items of the type are registered under two GUIDs (2 and 3).
bool has_two_guids(Item_type type);
/// `two` for a type of two GUIDs, else `one`.
inline const char* by_guid_count(Item_type type, const char* one, const char* two) {
  return has_two_guids(type) ? two : one;
}
/// Binds the type's GUIDs from parameter `first` on and returns the number
/// of the parameter after the type's placeholders: two for types 2 and 3,
/// else one, left null when the type has no GUID.
int bind_type_guids(Binding& binding, int first, Item_type type);
/// Binds the reference's catalog name at `first`, then its type GUIDs;
/// returns the next parameter number.
int bind_reference(Binding& binding, int first, const Catalog_item_reference& reference);

}  // namespace Catalog_sql
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
