// The rules the table and relationship-class definitions share when a field
// or an index is added: what a taken name does under each Create_option, and
// which index an added one collides with. Stateless: any thread.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/schema/index_definition.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Whether adding `added` goes on when `existing` already holds its place:
/// fail_existing throws `code` with the name; replace_existing calls
/// remove() and goes on; use_existing stops (false) when the two are equal
/// and throws `code` with the name otherwise; any other option goes on.
template <class Definition, class Remove>
bool add_goes_on(Create_option option, const Definition& existing, const Definition& added, exceptions_geodatabase code,
                 Remove&& remove) {
  switch (option) {
    case Create_option::fail_existing: throw geodatabase_error(code, added.get_name());
    case Create_option::replace_existing: remove(); return true;
    case Create_option::use_existing:
      if (existing == added) return false;
      throw geodatabase_error(code, added.get_name());
    default: return true;
  }
}

/// The index an added one collides with: for a spatial index the first
/// spatial index, else the first of the same name (case ignored, quotes
/// kept); end when none.
inline std::vector<Index_definition>::const_iterator find_colliding_index(const std::vector<Index_definition>& indexes,
                                                                          const Index_definition& index) {
  const bool spatial = index.get_type() == Index_definition::Index_type::spatial;
  return std::find_if(indexes.begin(), indexes.end(), [&](const Index_definition& other) {
    return spatial ? other.get_type() == Index_definition::Index_type::spatial : iequals(other.get_name(), index.get_name());
  });
}

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
