#pragma once
// Names of the engine's object types and statuses, both ways. The tables are
// constant; every routine is re-entrant. Unknown inputs give 0 or "".

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Mask of the type named (under pe_strcmp_i) "geogcs", "projcs", ...; 0 when
// none. pe_abbr_to_type also accepts the three-letter abbreviation.
int pe_name_to_type(const char* name);
int pe_abbr_to_type(const char* text);
// Name or abbreviation of the type whose mask is exactly the given one.
const char* pe_type_to_name(int mask);
const char* pe_type_to_abbr(int mask);

// Text ("new") or symbol ("PE_STATUS_NEW") of a status byte, whose low seven
// bits hold the status and bit 0x80 the do-not-use flag.
const char* pe_status_to_string(int status);
const char* pe_status_to_macro(int status);
// Status of a text, a symbol or a decimal number (low eight bits).
int pe_string_to_status(const char* text);

// The engine knows no auxiliary-sphere names: -1 and "".
int pe_auxiliary_sphere_name_to_code(const char* name);
const char* pe_auxiliary_sphere_code_to_name(int code);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
