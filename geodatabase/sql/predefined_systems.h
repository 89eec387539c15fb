// The predefined coordinate systems of the projection engine as the spatial
// SQL extension lists them: every code of the geographic, then the projected
// code ranges that has a factory description, sorted by code. Built on
// demand; the caller owns the list. Any thread.
#pragma once

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {

/// Factory types of the engine's code ranges.
constexpr int DB_FACTORY_GEOGCS = 1;
constexpr int DB_FACTORY_PROJCS = 2;

/// An engine object's status bits: created from a code, from text; usable.
constexpr int DB_PE_FROM_CODE = 4;
constexpr int DB_PE_FROM_TEXT = 2;
constexpr int DB_PE_USABLE = 0x7F;

struct db_predefined_entry {
  int type;
  int code;
  std::string description;  // UTF-8, at most 768 bytes
};

std::vector<db_predefined_entry> db_predefined_coordsys_list();
/// The number of codes in the ranges of both types (sum of hi - lo + 1).
long long db_predefined_code_count();
/// The authority name of an engine object ("" for none).
std::string db_pe_authority_name(void* object);

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
