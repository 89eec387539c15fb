#pragma once
// The layout of the data part of a database record (pe_dbrec_t): byte
// offsets by record kind and object type, and the accessors that read and
// write its packed fields (the data part has no alignment). Pure.

#include <cstdint>
#include <cstring>

#include "projection/factory/database.h"

namespace Kaldo_pelltide {
namespace Projection {

// Every object record starts with the object's code; code changes hold the
// old and the new code, status entries the code and the status.
constexpr int PE_DBREC_CODE = 0;
constexpr int PE_DBREC_SECOND = 4;

// Object records, by type (each component is the code of that object, 0 for
// none). A parameter slot is 12 bytes: code (0 = empty), value.
constexpr int PE_DBREC_PARM_SLOT = 12;
constexpr int PE_DBREC_GEOGCS_DATUM = 4, PE_DBREC_GEOGCS_PRIMEM = 8, PE_DBREC_GEOGCS_UNIT = 12;
constexpr int PE_DBREC_PROJCS_GEOGCS = 4, PE_DBREC_PROJCS_PROJECTION = 8, PE_DBREC_PROJCS_UNIT = 12,
              PE_DBREC_PROJCS_PARMS = 16;
constexpr int PE_DBREC_GEOXYZCS_GEOGCS = 4, PE_DBREC_GEOXYZCS_UNIT = 8;
constexpr int PE_DBREC_VERTCS_DATUM = 4, PE_DBREC_VERTCS_UNIT = 8, PE_DBREC_VERTCS_PARMS = 12;
constexpr int PE_DBREC_HVCOORDSYS_COORDSYS = 4, PE_DBREC_HVCOORDSYS_VERTCS = 8;
constexpr int PE_DBREC_DATUM_SPHEROID = 4;
constexpr int PE_DBREC_GEOGTRAN_GEOGCS1 = 4, PE_DBREC_GEOGTRAN_GEOGCS2 = 8, PE_DBREC_GEOGTRAN_METHOD = 12,
              PE_DBREC_GEOGTRAN_DATASET = 16, PE_DBREC_GEOGTRAN_PARMS = 96;
constexpr int PE_DBREC_VERTTRAN_GEOGCS = 4, PE_DBREC_VERTTRAN_VERTCS1 = 8, PE_DBREC_VERTTRAN_VERTCS2 = 12,
              PE_DBREC_VERTTRAN_VTMETHOD = 16, PE_DBREC_VERTTRAN_DATASET = 20, PE_DBREC_VERTTRAN_PARMS = 100;
constexpr int PE_DBREC_UNIT_FACTOR = 4, PE_DBREC_UNIT_DISPLAY = 12, PE_DBREC_UNIT_PLURAL = 172,
              PE_DBREC_UNIT_ABBR = 332, PE_DBREC_UNIT_REFCODE = 364;
constexpr int PE_DBREC_PRIMEM_LONGITUDE = 4;
constexpr int PE_DBREC_SPHEROID_AXIS = 4, PE_DBREC_SPHEROID_FLATTENING = 12;
// Records that belong to an object of another type: that type at 4.
constexpr int PE_DBREC_OBJTYPE = 4;
constexpr int PE_DBREC_AREAINFO_NAME = 8, PE_DBREC_AREAINFO_FOLDER = 168;
constexpr int PE_DBREC_DESCRIPTION_TEXT = 8;
constexpr int PE_DBREC_METADATA_AREA = 8, PE_DBREC_METADATA_EXTENT = 12, PE_DBREC_METADATA_ACCURACY = 60;
// Synonym records.
constexpr int PE_DBREC_SYN_NAME = 0, PE_DBREC_SYN_OBJECT = 80, PE_DBREC_SYN_AUTHORITY = 160, PE_DBREC_SYN_FLAG = 176;
constexpr int PE_DBREC_SYN_SIZE = 180;
// Text capacities of the fields above.
constexpr int PE_DBREC_NAME_LEN = 80, PE_DBREC_FOLDER_LEN = 256, PE_DBREC_ABBR_LEN = 16, PE_DBREC_SYN_AUTH_LEN = 16;

// The same fields on a bare data part (a table element's copy of one).
inline int32_t pe_dbdata_get_int(const unsigned char* data, int offset) {
  int32_t v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}
inline void pe_dbdata_put_int(unsigned char* data, int offset, int32_t v) { std::memcpy(data + offset, &v, sizeof v); }
inline double pe_dbdata_get_double(const unsigned char* data, int offset) {
  double v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}
inline void pe_dbdata_put_double(unsigned char* data, int offset, double v) {
  std::memcpy(data + offset, &v, sizeof v);
}

inline int32_t pe_dbrec_get_int(const pe_dbrec_t* rec, int offset) { return pe_dbdata_get_int(rec->data, offset); }
inline void pe_dbrec_put_int(pe_dbrec_t* rec, int offset, int32_t v) { pe_dbdata_put_int(rec->data, offset, v); }
inline double pe_dbrec_get_double(const pe_dbrec_t* rec, int offset) {
  return pe_dbdata_get_double(rec->data, offset);
}
inline void pe_dbrec_put_double(pe_dbrec_t* rec, int offset, double v) { pe_dbdata_put_double(rec->data, offset, v); }
// Text fields: a pointer into the record (NUL-terminated within size when
// written by pe_dbrec_put_text).
inline char* pe_dbrec_text(pe_dbrec_t* rec, int offset) { return reinterpret_cast<char*>(rec->data + offset); }
inline const char* pe_dbrec_text(const pe_dbrec_t* rec, int offset) {
  return reinterpret_cast<const char*>(rec->data + offset);
}
inline void pe_dbrec_put_text(pe_dbrec_t* rec, int offset, const char* text, int size) {
  pe_strncpy(pe_dbrec_text(rec, offset), text != nullptr ? text : "", size);
}
// UTF-16 fields, read and written unit by unit (count units, the last one a
// terminator).
inline void pe_dbdata_get_utext(const unsigned char* data, int offset, pe_uchar* out, int count) {
  std::memcpy(out, data + offset, static_cast<size_t>(count) * sizeof(pe_uchar));
  out[count - 1] = 0;
}
inline void pe_dbdata_put_utext(unsigned char* data, int offset, const pe_uchar* text, int count) {
  int n = 0;
  while (text != nullptr && n < count - 1 && text[n] != 0) ++n;
  std::memset(data + offset, 0, static_cast<size_t>(count) * sizeof(pe_uchar));
  if (n > 0) std::memcpy(data + offset, text, static_cast<size_t>(n) * sizeof(pe_uchar));
}
inline void pe_dbrec_get_utext(const pe_dbrec_t* rec, int offset, pe_uchar* out, int count) {
  pe_dbdata_get_utext(rec->data, offset, out, count);
}
inline void pe_dbrec_put_utext(pe_dbrec_t* rec, int offset, const pe_uchar* text, int count) {
  pe_dbdata_put_utext(rec->data, offset, text, count);
}
// The synonym data part a synonym key stands for: its name as the
// alternative name (PE_DBKEY_SYNONYM) or as the object name
// (PE_DBKEY_SYNNAME), and its authority.
inline void pe_dbrec_synonym_from_key(unsigned char out[PE_DBREC_SYN_SIZE], const pe_db_synonym_key_t* key,
                                      int keyform) {
  std::memset(out, 0, PE_DBREC_SYN_SIZE);
  const int at = keyform == PE_DBKEY_SYNNAME ? PE_DBREC_SYN_OBJECT : PE_DBREC_SYN_NAME;
  pe_strncpy(reinterpret_cast<char*>(out) + at, key->name, PE_DBREC_NAME_LEN);
  pe_strncpy(reinterpret_cast<char*>(out) + PE_DBREC_SYN_AUTHORITY, key->authority, PE_DBREC_SYN_AUTH_LEN);
}
// A parameter slot (0..15) of a parameter list starting at base.
inline int32_t pe_dbdata_parm_code(const unsigned char* data, int base, int slot) {
  return pe_dbdata_get_int(data, base + PE_DBREC_PARM_SLOT * slot);
}
inline double pe_dbdata_parm_value(const unsigned char* data, int base, int slot) {
  return pe_dbdata_get_double(data, base + PE_DBREC_PARM_SLOT * slot + 4);
}
inline void pe_dbdata_put_parm(unsigned char* data, int base, int slot, int32_t code, double value) {
  pe_dbdata_put_int(data, base + PE_DBREC_PARM_SLOT * slot, code);
  pe_dbdata_put_double(data, base + PE_DBREC_PARM_SLOT * slot + 4, value);
}
inline int32_t pe_dbrec_parm_code(const pe_dbrec_t* rec, int base, int slot) {
  return pe_dbdata_parm_code(rec->data, base, slot);
}
inline double pe_dbrec_parm_value(const pe_dbrec_t* rec, int base, int slot) {
  return pe_dbdata_parm_value(rec->data, base, slot);
}
inline void pe_dbrec_put_parm(pe_dbrec_t* rec, int base, int slot, int32_t code, double value) {
  pe_dbdata_put_parm(rec->data, base, slot, code, value);
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
