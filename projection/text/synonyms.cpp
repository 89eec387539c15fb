#include "projection/text/synonyms.h"

#include <atomic>

#include "projection/core/object_types.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The application's lookup routines; each pointer is shared alone.
std::atomic<pe_synonym_rtn> by_synonym_rtn_{nullptr};
std::atomic<pe_synonym_rtn> by_actual_rtn_{nullptr};

const char* row_authority_(const pe_synonym_t& row) { return row.authority ? row.authority : ""; }

bool authority_matches_(const pe_synonym_t& row, const char* authority, bool any_allowed) {
  if (any_allowed && authority[0] == '*' && authority[1] == 0) return true;
  if (authority[0] == '!' && authority[1] == 0) return !row.authority || !row.authority[0];
  return pe_strcmp_ci(authority, row_authority_(row)) == 0;
}

// Writes the result convention of both lookups.
const char* answer_(const pe_synonym_t* row, const char* name, char* buffer, char* synonym_out) {
  if (synonym_out) synonym_out[0] = 0;
  if (row && synonym_out && row->keep_flag == 0) pe_strncpy(synonym_out, row->synonym, PE_NAME_LEN);
  const char* result = row ? row->actual : name;
  if (!buffer) return result;
  pe_strncpy(buffer, result, PE_NAME_LEN);
  return buffer;
}

// Halving search over rows ordered by synonym, then authority; with "*" any
// row of the synonym will do.
const pe_synonym_t* find_by_synonym_(const pe_synonym_tbl_t* table, const char* name, const char* authority) {
  const bool any = authority[0] == '*' && authority[1] == 0;
  const char* wanted_authority = authority[0] == '!' && authority[1] == 0 ? "" : authority;
  int lo = 0, hi = table->count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const pe_synonym_t& row = table->entries[mid];
    int c = pe_strcmp_ci(name, row.synonym);
    if (c == 0 && !any) c = pe_strcmp_ci(wanted_authority, row_authority_(row));
    if (c == 0) return &row;
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

const pe_synonym_t* find_by_actual_(const pe_synonym_tbl_t* table, const char* name, const char* authority) {
  for (int i = 0; i < table->count; ++i) {
    const pe_synonym_t& row = table->entries[i];
    if (pe_strcmp_ci(name, row.actual) == 0 && authority_matches_(row, authority, false)) return &row;
  }
  return nullptr;
}

template <class Find>
const char* lookup_(pe_synonym_rtn replacement, int type, const char* name, const char* authority, char* buffer,
                    char* synonym_out, Find find) {
  if (!authority) authority = "";
  if (!name || !*name) {
    if (synonym_out) synonym_out[0] = 0;
    if (buffer) buffer[0] = 0;
    return buffer;
  }
  if (replacement) {
    // A replacement answers a miss with the name itself and may leave the
    // buffer untouched; the answer is still a copy in the buffer here.
    const char* result = replacement(type, name, authority, buffer, synonym_out);
    if (!buffer || result == buffer) return result;
    pe_strncpy(buffer, result ? result : "", PE_NAME_LEN);
    return buffer;
  }
  const pe_synonym_tbl_t* table = pe_synonym_tbl(type);
  const pe_synonym_t* row = table && table->count > 0 ? find(table, name, authority) : nullptr;
  return answer_(row, name, buffer, synonym_out);
}

}  // namespace

extern "C" {

const pe_synonym_tbl_t* pe_synonym_tbl(int type) {
  switch (type) {
    case PE_TYPE_GEOGCS:
      return pe_obj_geogcs_synonym_tbl_rtn();
    case PE_TYPE_PROJCS:
      return pe_obj_projcs_synonym_tbl_rtn();
    case PE_TYPE_GEOXYZCS:
      return pe_obj_geoxyzcs_synonym_tbl_rtn();
    case PE_TYPE_VERTCS:
      return pe_obj_vertcs_synonym_tbl_rtn();
    case PE_TYPE_HVCOORDSYS:
      return pe_obj_hvcoordsys_synonym_tbl_rtn();
    case PE_TYPE_DATUM:
      return pe_obj_datum_synonym_tbl_rtn();
    case PE_TYPE_VDATUM:
      return pe_obj_vdatum_synonym_tbl_rtn();
    case PE_TYPE_GEOGTRAN:
      return pe_obj_geogtran_synonym_tbl_rtn();
    case PE_TYPE_LINUNIT:
      return pe_obj_linunit_synonym_tbl_rtn();
    case PE_TYPE_ANGUNIT:
      return pe_obj_angunit_synonym_tbl_rtn();
    case PE_TYPE_PRIMEM:
      return pe_obj_primem_synonym_tbl_rtn();
    case PE_TYPE_SPHEROID:
      return pe_obj_spheroid_synonym_tbl_rtn();
    case PE_TYPE_METHOD:
      return pe_obj_method_synonym_tbl_rtn();
    case PE_TYPE_HTMETHOD:
      return pe_obj_htmethod_synonym_tbl_rtn();
    case PE_TYPE_PROJECTION:
      return pe_obj_projection_synonym_tbl_rtn();
    case PE_TYPE_PARAMETER:
      return pe_obj_parameter_synonym_tbl_rtn();
    case PE_TYPE_VERTTRAN:
      return pe_obj_verttran_synonym_tbl_rtn();
    case PE_TYPE_VTMETHOD:
      return pe_obj_vtmethod_synonym_tbl_rtn();
    case PE_TYPE_AREAUNIT:
      return pe_obj_areaunit_synonym_tbl_rtn();
    default:
      return nullptr;
  }
}

const char* pe_synonym_lookup_by_syn(int type, const char* name, const char* authority, char* buffer,
                                     char* synonym_out) {
  return lookup_(by_synonym_rtn_.load(), type, name, authority, buffer, synonym_out, find_by_synonym_);
}

const char* pe_synonym_lookup_by_act(int type, const char* name, const char* authority, char* buffer,
                                     char* synonym_out) {
  return lookup_(by_actual_rtn_.load(), type, name, authority, buffer, synonym_out, find_by_actual_);
}

void pe_synonym_set_cb(pe_synonym_rtn by_synonym, pe_synonym_rtn by_actual) {
  by_synonym_rtn_.store(by_synonym);
  by_actual_rtn_.store(by_actual);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
