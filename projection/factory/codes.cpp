#include "projection/factory/codes.h"

#include <cstring>

#include "projection/core/methlist.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/factory/dbrec.h"
#include "projection/factory/factory.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/geoxyzcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/objects/projcs.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int kCodes_coded_types_ = 0x418ffff;

#define PELLTIDE_EPSG(LOW, HIGH) \
  { LOW, HIGH, "EPSG", "8.2.6" }
#define PELLTIDE_KALDO(LOW, HIGH) \
  { LOW, HIGH, "KALDO", "10.2.1" }
#define PELLTIDE_CUSTOM(LOW, HIGH) \
  { LOW, HIGH, "CUSTOM", "" }

const pe_coderange_t geogcs_[] = {PELLTIDE_EPSG(1024, 6999), PELLTIDE_KALDO(37000, 37999),
                                  PELLTIDE_KALDO(104000, 104999), PELLTIDE_CUSTOM(204000, 204999)};
const pe_coderange_t projcs_[] = {PELLTIDE_EPSG(1024, 6999),      PELLTIDE_EPSG(20000, 32799),
                                  PELLTIDE_KALDO(53000, 54999),   PELLTIDE_KALDO(65000, 65199),
                                  PELLTIDE_KALDO(102000, 103999), PELLTIDE_CUSTOM(202000, 203999)};
const pe_coderange_t vertcs_[] = {PELLTIDE_EPSG(1024, 6999), PELLTIDE_KALDO(105600, 105799),
                                  PELLTIDE_KALDO(115600, 115799), PELLTIDE_CUSTOM(205600, 205799)};
const pe_coderange_t hvcoordsys_[] = {PELLTIDE_EPSG(5000, 7599), PELLTIDE_KALDO(107400, 107599),
                                      PELLTIDE_CUSTOM(207400, 207599)};
const pe_coderange_t datum_[] = {PELLTIDE_EPSG(1024, 1200), PELLTIDE_EPSG(6000, 6999), PELLTIDE_KALDO(106000, 106999),
                                 PELLTIDE_CUSTOM(206000, 206999)};
const pe_coderange_t vdatum_[] = {PELLTIDE_EPSG(1024, 1999), PELLTIDE_EPSG(5100, 5299), PELLTIDE_KALDO(105100, 105299),
                                  PELLTIDE_CUSTOM(205100, 205299)};
const pe_coderange_t geogtran_[] = {
    PELLTIDE_EPSG(1024, 1999),   PELLTIDE_EPSG(3800, 8899),      PELLTIDE_EPSG(10085, 10099),
    PELLTIDE_EPSG(15483, 15486), PELLTIDE_EPSG(15493, 15497),    PELLTIDE_EPSG(15698, 15780),
    PELLTIDE_EPSG(15782, 15999), PELLTIDE_KALDO(108000, 108899), PELLTIDE_CUSTOM(208000, 208899)};
const pe_coderange_t verttran_[] = {PELLTIDE_EPSG(1024, 1999),      PELLTIDE_EPSG(4400, 4499),
                                    PELLTIDE_EPSG(5100, 5599),      PELLTIDE_EPSG(10000, 10084),
                                    PELLTIDE_EPSG(15781, 15781),    PELLTIDE_KALDO(110000, 110099),
                                    PELLTIDE_CUSTOM(210000, 210099)};
const pe_coderange_t linunit_[] = {PELLTIDE_EPSG(1024, 1100), PELLTIDE_EPSG(9000, 9099), PELLTIDE_EPSG(9300, 9399),
                                   PELLTIDE_KALDO(109000, 109099), PELLTIDE_CUSTOM(209000, 209099)};
const pe_coderange_t angunit_[] = {PELLTIDE_EPSG(1024, 1100), PELLTIDE_EPSG(9100, 9199), PELLTIDE_KALDO(109100, 109199),
                                   PELLTIDE_CUSTOM(209100, 209199)};
const pe_coderange_t areaunit_[] = {PELLTIDE_KALDO(109400, 109499), PELLTIDE_CUSTOM(209400, 209499)};
const pe_coderange_t primem_[] = {PELLTIDE_EPSG(8900, 8999), PELLTIDE_KALDO(108900, 108999),
                                  PELLTIDE_CUSTOM(208900, 208999)};
const pe_coderange_t spheroid_[] = {PELLTIDE_EPSG(1024, 1999),      PELLTIDE_EPSG(7000, 7399),
                                    PELLTIDE_EPSG(7600, 7999),      PELLTIDE_KALDO(107000, 107399),
                                    PELLTIDE_KALDO(107600, 107999), PELLTIDE_CUSTOM(207000, 207399),
                                    PELLTIDE_CUSTOM(207600, 207999)};
const pe_coderange_t method_[] = {PELLTIDE_EPSG(9600, 9699), PELLTIDE_KALDO(109600, 109699)};
const pe_coderange_t htmethod_[] = {PELLTIDE_KALDO(119600, 119699)};
const pe_coderange_t vtmethod_[] = {PELLTIDE_KALDO(129600, 129999)};
const pe_coderange_t projection_[] = {PELLTIDE_KALDO(43000, 43499)};
const pe_coderange_t parameter_[] = {PELLTIDE_KALDO(100000, 100099)};

#undef PELLTIDE_EPSG
#undef PELLTIDE_KALDO
#undef PELLTIDE_CUSTOM

template <size_t N>
constexpr pe_coderange_list_t list_(const pe_coderange_t (&ranges)[N]) {
  return {static_cast<int32_t>(N), ranges};
}

struct Type_ranges {
  int type;
  pe_coderange_list_t list;
};
const Type_ranges codes_table_[] = {
    {PE_TYPE_GEOGCS, list_(geogcs_)},         {PE_TYPE_PROJCS, list_(projcs_)},
    {PE_TYPE_VERTCS, list_(vertcs_)},         {PE_TYPE_GEOXYZCS, {0, nullptr}},
    {PE_TYPE_HVCOORDSYS, list_(hvcoordsys_)}, {PE_TYPE_DATUM, list_(datum_)},
    {PE_TYPE_VDATUM, list_(vdatum_)},         {PE_TYPE_GEOGTRAN, list_(geogtran_)},
    {PE_TYPE_VERTTRAN, list_(verttran_)},     {PE_TYPE_LINUNIT, list_(linunit_)},
    {PE_TYPE_ANGUNIT, list_(angunit_)},       {PE_TYPE_AREAUNIT, list_(areaunit_)},
    {PE_TYPE_PRIMEM, list_(primem_)},         {PE_TYPE_SPHEROID, list_(spheroid_)},
    {PE_TYPE_METHOD, list_(method_)},         {PE_TYPE_HTMETHOD, list_(htmethod_)},
    {PE_TYPE_VTMETHOD, list_(vtmethod_)},     {PE_TYPE_PROJECTION, list_(projection_)},
    {PE_TYPE_PARAMETER, list_(parameter_)},   {0, {0, nullptr}},
};

bool valid_code_(int code) { return code >= PE_CODE_MIN && code <= PE_CODE_MAX; }

void fill_change_(pe_factory_codechange_t* out, int type, int code) {
  std::memset(out, 0, sizeof *out);
  out->type = type;
  out->code = code;
  const pe_coderange_t* range = pe_factory_coderanges_entry(type, code);
  pe_strncpy(out->authname, range->authority, sizeof out->authname);
  pe_strncpy(out->authver, range->version, sizeof out->authver);
}

// The change found for a member under one key form, checked against the
// member's ranges.
int change_(int member, int code, int keyform, pe_factory_codechange_t* old_out, pe_factory_codechange_t* new_out) {
  pe_dbrec_t rec;
  if (pe_database_search(0, nullptr, member, PE_DBREC_CHG, &code, keyform, &rec) != 0) return 1;
  const int32_t old_code = pe_dbrec_get_int(&rec, PE_DBREC_CODE);
  const int32_t new_code = pe_dbrec_get_int(&rec, PE_DBREC_SECOND);
  if (pe_factory_coderanges_entry(member, old_code) == nullptr ||
      pe_factory_coderanges_entry(member, new_code) == nullptr)
    return -1;
  fill_change_(old_out, member, old_code);
  fill_change_(new_out, member, new_code);
  return 0;
}

int lookup_(int type, int code, const int* keyforms, int forms, pe_factory_codechange_t* old_out,
            pe_factory_codechange_t* new_out) {
  pe_factory_init(nullptr, 1);
  if (old_out == nullptr || new_out == nullptr) return -1;
  int members[2];
  const int n = pe_factory_type_members(type, members);
  for (int i = 0; i < n; ++i)
    for (int f = 0; f < forms; ++f) {
      const int result = change_(members[i], code, keyforms[f], old_out, new_out);
      if (result <= 0) return result;
    }
  return -1;
}

void* part_(void* obj, int index) {
  switch (pe_object_type(obj)) {
    case PE_TYPE_GEOGCS: {
      auto* g = static_cast<pe_geogcs_t*>(obj);
      void* parts[3] = {pe_geogcs_datum(g), pe_geogcs_primem(g), pe_geogcs_unit(g)};
      return index < 3 ? parts[index] : nullptr;
    }
    case PE_TYPE_PROJCS: {
      auto* p = static_cast<pe_projcs_t*>(obj);
      void* parts[2] = {pe_projcs_geogcs(p), pe_projcs_unit(p)};
      return index < 2 ? parts[index] : nullptr;
    }
    case PE_TYPE_GEOXYZCS: {
      auto* x = static_cast<pe_geoxyzcs_t*>(obj);
      void* parts[2] = {pe_geoxyzcs_geogcs(x), pe_geoxyzcs_unit(x)};
      return index < 2 ? parts[index] : nullptr;
    }
    case PE_TYPE_VERTCS: {
      auto* v = static_cast<pe_vertcs_t*>(obj);
      void* parts[2] = {pe_vertcs_hvdatum(v), pe_vertcs_unit(v)};
      return index < 2 ? parts[index] : nullptr;
    }
    case PE_TYPE_DATUM:
      return index == 0 ? pe_datum_spheroid(static_cast<pe_datum_t*>(obj)) : nullptr;
    case PE_TYPE_GEOGTRAN: {
      auto* t = static_cast<pe_geogtran_t*>(obj);
      void* parts[2] = {pe_geogtran_geogcs1(t), pe_geogtran_geogcs2(t)};
      return index < 2 ? parts[index] : nullptr;
    }
    case PE_TYPE_VERTTRAN: {
      auto* t = static_cast<pe_verttran_t*>(obj);
      void* parts[3] = {pe_verttran_coordsys(t), pe_verttran_vertcs1(t), pe_verttran_vertcs2(t)};
      return index < 3 ? parts[index] : nullptr;
    }
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" {

int pe_factory_type_members(int type, int out[2]) {
  switch (type) {
    case PE_TYPE_COORDSYS:
      out[0] = PE_TYPE_GEOGCS, out[1] = PE_TYPE_PROJCS;
      return 2;
    case PE_TYPE_HVDATUM:
      out[0] = PE_TYPE_DATUM, out[1] = PE_TYPE_VDATUM;
      return 2;
    case PE_TYPE_UNIT:
      out[0] = PE_TYPE_ANGUNIT, out[1] = PE_TYPE_LINUNIT;
      return 2;
    default:
      out[0] = type;
      return 1;
  }
}

int pe_factory_registry_count(int type) {
  switch (type) {
    case PE_TYPE_METHOD:
      return pe_methlist_count();
    case PE_TYPE_HTMETHOD:
      return pe_htmethlist_count();
    case PE_TYPE_VTMETHOD:
      return pe_vtmethlist_count();
    case PE_TYPE_PROJECTION:
      return pe_projlist_count();
    case PE_TYPE_PARAMETER:
      return pe_parmlist_count();
    default:
      return -1;
  }
}

const pe_coderange_list_t* pe_factory_coderanges_tbl(int type) {
  if (type == PE_TYPE_GEOGCS) return &codes_table_[0].list;
  for (const Type_ranges* t = codes_table_; t->type != 0; ++t)
    if (t->type == type) return &t->list;
  return nullptr;
}

const pe_coderange_t* pe_factory_coderanges_tbl_entry(const pe_coderange_list_t* list, int code) {
  if (list == nullptr) return nullptr;
  for (int i = 0; i < list->count; ++i)
    if (code >= list->ranges[i].low && code <= list->ranges[i].high) return &list->ranges[i];
  return nullptr;
}

const pe_coderange_t* pe_factory_coderanges_entry(int type, int code) {
  return pe_factory_coderanges_tbl_entry(pe_factory_coderanges_tbl(type), code);
}

int pe_factory_coderanges_check(const pe_coderange_list_t* list, int code) {
  return pe_factory_coderanges_tbl_entry(list, code) != nullptr ? 1 : 0;
}

int pe_factory_coderanges_check_type(int type, int code) {
  if (!valid_code_(code)) return 0;
  if (type == PE_TYPE_COORDSYS || type == PE_TYPE_HVDATUM || type == PE_TYPE_UNIT) {
    int members[2];
    pe_factory_type_members(type, members);
    return pe_factory_coderanges_check_type(members[0], code) | pe_factory_coderanges_check_type(members[1], code);
  }
  return pe_factory_coderanges_check(pe_factory_coderanges_tbl(type), code);
}

int pe_factory_coderanges_mask(int mask, int code) {
  if (!valid_code_(code)) return 0;
  int result = 0;
  for (const Type_ranges* t = codes_table_; t->type != 0; ++t) {
    if ((t->type & mask) != 0 && pe_factory_coderanges_check(&t->list, code) != 0) result |= t->type;
    if (t->type == mask) break;
  }
  return result;
}

int pe_factory_codechange_lookup(int type, int code, pe_factory_codechange_t* old_out,
                                 pe_factory_codechange_t* new_out) {
  static const int forms[2] = {PE_DBKEY_OLDCODE, PE_DBKEY_NEWCODE};
  return lookup_(type, code, forms, 2, old_out, new_out);
}

int pe_factory_codechange_lookup_old(int type, int code, pe_factory_codechange_t* old_out,
                                     pe_factory_codechange_t* new_out) {
  static const int forms[1] = {PE_DBKEY_NEWCODE};
  return lookup_(type, code, forms, 1, old_out, new_out);
}

int pe_factory_codechange_lookup_new(int type, int code, pe_factory_codechange_t* old_out,
                                     pe_factory_codechange_t* new_out) {
  static const int forms[1] = {PE_DBKEY_OLDCODE};
  return lookup_(type, code, forms, 1, old_out, new_out);
}

int pe_factory_code(void* obj) {
  if (pe_object_p(obj) == 0) return 0;
  const int own = pe_object_code(obj);
  if (own >= 0) return own;
  const int type = pe_object_type(obj);
  if ((type & kCodes_coded_types_) == 0 || (type & ~kCodes_coded_types_) != 0) return 0;
  char name[PE_NAME_LEN];
  pe_object_name(obj, name);
  pe_dbrec_t rec;
  const int found = pe_factory_find_by_name(type, name, "*", &rec);
  void* built = found != 0 ? pe_factory_create_obj_by_type(found, &rec, nullptr) : nullptr;
  if (built != nullptr && pe_object_eq(obj, built) == 1) {
    const int code = pe_object_code(built);
    pe_object_code_set(obj, code, pe_object_dbid(built), rec.authname, rec.authver);
    pe_uchar display[80], plural[80], abbr[16];
    if (pe_linunit_p(obj) != 0 && pe_linunit_p(built) != 0) {
      const int refcode = pe_linunit_get_refcode(static_cast<pe_linunit_t*>(built), display, plural, abbr);
      pe_linunit_set_refcode(static_cast<pe_linunit_t*>(obj), refcode, display, plural, abbr);
    } else if (pe_areaunit_p(obj) != 0 && pe_areaunit_p(built) != 0) {
      const int refcode = pe_areaunit_get_refcode(static_cast<pe_areaunit_t*>(built), display, plural, abbr);
      pe_areaunit_set_refcode(static_cast<pe_areaunit_t*>(obj), refcode, display, plural, abbr);
    }
    pe_object_del(built);
    return code;
  }
  pe_object_del(built);
  pe_object_code_set(obj, 0, 0, "", "");
  return 0;
}

int pe_factory_code_validate(void* obj) {
  if (pe_object_p(obj) == 0) return 0;
  int missing = pe_factory_code(obj) == 0 ? 1 : 0;
  for (int i = 0;; ++i) {
    void* part = part_(obj, i);
    if (part == nullptr) break;
    missing += pe_factory_code_validate(part);
  }
  return missing;
}

pe_metadata_t* pe_factory_metadata_errext(int type, int code, pe_err_t* err) {
  pe_err_clear(err);
  const int key[2] = {type, code};
  pe_dbrec_t rec;
  if (pe_factory_find_by_type_code(PE_TYPE_METADATA, key, &rec) != 0) return nullptr;
  return static_cast<pe_metadata_t*>(pe_factory_create_obj_by_type(PE_TYPE_METADATA, &rec, err));
}

pe_metadata_t* pe_factory_metadata(int type, int code) { return pe_factory_metadata_errext(type, code, nullptr); }

int pe_factory_description(int type, int code, char* out) {
  if (out == nullptr) return -1;
  out[0] = 0;
  pe_uchar text[PE_DESCRIPTION_LEN];
  if (pe_factory_description_u(type, code, text) != 0) return -1;
  pe_str_uni_to_utf8(out, text, PE_DESCRIPTION_UTF8_LEN);
  return 0;
}

int pe_factory_description_u(int type, int code, pe_uchar* out) {
  if (out == nullptr) return -1;
  out[0] = 0;
  const int key[2] = {type, code};
  pe_dbrec_t rec;
  if (pe_factory_find_by_type_code(PE_TYPE_DESCRIPTION, key, &rec) != 0) return -1;
  pe_dbrec_get_utext(&rec, PE_DBREC_DESCRIPTION_TEXT, out, PE_DESCRIPTION_LEN);
  return 0;
}

pe_authority_t* pe_factory_authority(void* obj) {
  pe_factory_code(obj);
  return pe_object_authority(obj);
}

int pe_factory_type(void* obj) {
  const int type = pe_object_type(obj);
  if (type != PE_TYPE_UNIT) return type;
  const int code = pe_factory_code(obj);
  if (code <= 0) return PE_TYPE_UNIT;
  if (pe_factory_coderanges_check_type(PE_TYPE_ANGUNIT, code) != 0) return PE_TYPE_ANGUNIT;
  if (pe_factory_coderanges_check_type(PE_TYPE_LINUNIT, code) != 0) return PE_TYPE_LINUNIT;
  return PE_TYPE_UNIT;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
