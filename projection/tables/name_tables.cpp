/*
 * Translates object type masks and status bytes into text and back by scanning two constant tables
 * from the top. The type and status functions either call a private lookup helper or walk the
 * table themselves, and a miss becomes 0 or "", so callers never get null. The returned texts are
 * string literals, which the caller must not free.
 */
#include "projection/tables/name_tables.h"

#include <cctype>
#include <cstdlib>

#include "projection/core/object_types.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

struct Type_row {
  int mask;
  const char* name;
  const char* abbreviation;
};

// The zero mask ends the table and every scan stops there, so a new row must go above it.
const Type_row type_table_[] = {
    {PE_TYPE_GEOGCS, "geogcs", "gcs"},
    {PE_TYPE_PROJCS, "projcs", "pcs"},
    {PE_TYPE_COORDSYS, "coordsys", "crs"},
    {PE_TYPE_VERTCS, "vertcs", "vcs"},
    {PE_TYPE_GEOXYZCS, "geoxyzcs", "xyz"},
    {PE_TYPE_HVCOORDSYS, "hvcoordsys", "hvc"},
    {PE_TYPE_DATUM, "datum", "dat"},
    {PE_TYPE_VDATUM, "vdatum", "vdt"},
    {PE_TYPE_HVDATUM, "hvdatum", "hvd"},
    {PE_TYPE_GEOGTRAN, "geogtran", "gtf"},
    {PE_TYPE_VERTTRAN, "verttran", "vtf"},
    {PE_TYPE_LINUNIT, "linunit", "lin"},
    {PE_TYPE_ANGUNIT, "angunit", "ang"},
    {PE_TYPE_AREAUNIT, "areaunit", "are"},
    {PE_TYPE_UNIT, "unit", "uni"},
    {PE_TYPE_PRIMEM, "primem", "pri"},
    {PE_TYPE_SPHEROID, "spheroid", "sph"},
    {PE_TYPE_METHOD, "method", "mth"},
    {PE_TYPE_HTMETHOD, "htmethod", "htm"},
    {PE_TYPE_VTMETHOD, "vtmethod", "vtm"},
    {PE_TYPE_PROJECTION, "projection", "prj"},
    {PE_TYPE_PARAMETER, "parameter", "par"},
    {PE_TYPE_AUTHORITY, "authority", "ath"},
    {PE_TYPE_DISPNAME, "dispname", "dsp"},
    {PE_TYPE_ADJHCS, "adjhcs", "adj"},
    {PE_TYPE_ARRAY, "array", "arr"},
    {PE_TYPE_AREAINFO, "areainfo", "inf"},
    {PE_TYPE_DESCRIPTION, "description", "dsc"},
    {PE_TYPE_METADATA, "metadata", "mda"},
    {PE_TYPE_DEFSTRING, "defstring", "def"},
    {0, nullptr, nullptr},
};

struct Status_row {
  int value;
  const char* symbol;
  const char* text;
};

// Scans run while the value is not negative, which is why the end row holds -1.
const Status_row status_table_[] = {
    {PE_STATUS_NONE, "PE_STATUS_NONE", "none"},
    {PE_STATUS_NEW, "PE_STATUS_NEW", "new"},
    {PE_STATUS_STRING, "PE_STATUS_STRING", "string"},
    {PE_STATUS_CODE, "PE_STATUS_CODE", "code"},
    {PE_STATUS_USER, "PE_STATUS_USER", "user"},
    {PE_STATUS_CODECHANGE, "PE_STATUS_CODECHANGE", "codechange"},
    {PE_STATUS_DISCONTINUED, "PE_STATUS_DISCONTINUED", "discontinued"},
    {PE_STATUS_DEAD, "PE_STATUS_DEAD", "dead"},
    {PE_STATUS_DONOTUSE, "PE_STATUS_DONOTUSE", "do_not_use"},
    {-1, nullptr, nullptr},
};

// Compares the whole mask, not single bits, so a combination of types is found only if it has a
// row of its own.
const Type_row* type_row_(int mask) {
  for (const Type_row* r = type_table_; r->mask; ++r)
    if (r->mask == mask) return r;
  return nullptr;
}

// Names are always tried, abbreviations only on request: "gcs" gives PE_TYPE_GEOGCS through
// pe_abbr_to_type but 0 through pe_name_to_type.
int type_by_text_(const char* text, bool abbreviations) {
  if (!text || !*text) return 0;
  for (const Type_row* r = type_table_; r->mask; ++r)
    if (pe_strcmp_i(text, r->name) == 0 || (abbreviations && pe_strcmp_i(text, r->abbreviation) == 0)) return r->mask;
  return 0;
}

// Drops everything above the low byte, then the do-not-use flag, so a flagged status reads the
// same as the plain one. The "do_not_use" row is therefore never returned here; it serves
// pe_string_to_status.
const Status_row* status_row_(int status) {
  status &= 0xFF;
  if (status == 0) return nullptr;
  // A do-not-use object with no other status reads as "none".
  const int value = status == PE_STATUS_DONOTUSE ? PE_STATUS_NONE : status & 0x7F;
  for (const Status_row* r = status_table_; r->value >= 0; ++r)
    if (r->value == value) return r;
  return nullptr;
}

}  // namespace

extern "C" {

int pe_name_to_type(const char* name) { return type_by_text_(name, false); }
int pe_abbr_to_type(const char* text) { return type_by_text_(text, true); }

const char* pe_type_to_name(int mask) {
  const Type_row* r = type_row_(mask);
  return r ? r->name : "";
}

const char* pe_type_to_abbr(int mask) {
  const Type_row* r = type_row_(mask);
  return r ? r->abbreviation : "";
}

const char* pe_status_to_string(int status) {
  const Status_row* r = status_row_(status);
  return r ? r->text : "";
}

const char* pe_status_to_macro(int status) {
  const Status_row* r = status_row_(status);
  return r ? r->symbol : "";
}

int pe_string_to_status(const char* text) {
  if (!text || !*text) return 0;
  // A leading digit makes the text a number, cut to its low byte: "257" gives 1. The cast is
  // needed because isdigit is undefined for negative char values.
  if (std::isdigit(static_cast<unsigned char>(*text))) return std::atoi(text) & 0xFF;
  // The text and the symbol are equally accepted, so "new" and "PE_STATUS_NEW" give the same
  // value.
  for (const Status_row* r = status_table_; r->value >= 0; ++r)
    if (pe_strcmp_i(text, r->text) == 0 || pe_strcmp_i(text, r->symbol) == 0) return r->value;
  return 0;
}

int pe_auxiliary_sphere_name_to_code(const char*) { return -1; }
const char* pe_auxiliary_sphere_code_to_name(int) { return ""; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
