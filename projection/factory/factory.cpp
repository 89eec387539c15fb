/*
 * Makes coordinate-system objects from codes, names and text, and answers record, synonym and
 * count lookups. A request first follows a code change or synonym, then record_lookup_ fills one
 * pe_dbrec_t from the databases or a registry, and pe_factory_create_obj_by_type builds the object
 * from it. Composite objects make their components by code through pe_factory_create_by_type, so a
 * request can recurse several levels deep. The shared state is the open databases and the engine's
 * synonym callbacks. Code and name lookups set these up on first use, so a caller's own
 * pe_factory_init must run before them.
 */
#include "projection/factory/factory.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "projection/core/methlist.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/factory/codes.h"
#include "projection/factory/dbrec.h"
#include "projection/objects/angunit.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/geoxyzcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"
#include "projection/objects/vtmethod.h"
#include "projection/support/memory.h"
#include "projection/support/system.h"
#include "projection/text/synonyms.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// The single and registry types the code ranges know.
constexpr int kFactory_coded_types_ = 0x418ffff;
// The bits counted as types when a code given without a type is tested for ambiguity; bits above
// them in the mask are not counted.
constexpr int kLow_bits_ = 0x7ffffff;
// The header and the first two data words, cleared before a record is
// looked up again under a new code; the header and a synonym's data.
constexpr size_t kHeader_and_codes_ = offsetof(pe_dbrec_t, data) + 8;
// PE_DBREC_SYN_SIZE is 180, so this reaches through the synonym's flag, the last field of its
// data.
constexpr size_t kHeader_and_synonym_ = offsetof(pe_dbrec_t, data) + PE_DBREC_SYN_SIZE;

// Once the databases are open pe_factory_init returns at once, so repeated and nested calls keep
// the list that is already open. The 1 asks for the exit routine, so a caller who never
// initialises still gets pe_factory_uninit run at exit.
void factory_start_() { pe_factory_init(nullptr, 1); }

// Registry records fill only a few fields and record_lookup_ tests status and dispname, so a
// record must start from zero or old contents would show through.
void clear_(pe_dbrec_t* rec) { std::memset(rec, 0, sizeof *rec); }

// Relies on pe_factory_registry_count giving a negative number for a type without a registry; an
// empty registry, count 0, still counts as one.
bool registry_type_(int type) { return pe_factory_registry_count(type) >= 0; }

// Record lookups try a generic unit as linear before angular.
int lookup_members_(int type, int out[2]) {
  if (type == PE_TYPE_UNIT) {
    out[0] = PE_TYPE_LINUNIT, out[1] = PE_TYPE_ANGUNIT;
    return 2;
  }
  return pe_factory_type_members(type, out);
}

// The types record_lookup_ may search directly by code or name. Group types are absent because
// they are split into members first. Types that hang on another object, such as PE_TYPE_METADATA,
// are absent too and are reached through pe_factory_find_by_type_code.
bool searchable_single_(int type) {
  switch (type) {
    case PE_TYPE_GEOGCS:
    case PE_TYPE_PROJCS:
    case PE_TYPE_GEOXYZCS:
    case PE_TYPE_VERTCS:
    case PE_TYPE_HVCOORDSYS:
    case PE_TYPE_DATUM:
    case PE_TYPE_VDATUM:
    case PE_TYPE_GEOGTRAN:
    case PE_TYPE_LINUNIT:
    case PE_TYPE_ANGUNIT:
    case PE_TYPE_PRIMEM:
    case PE_TYPE_SPHEROID:
    case PE_TYPE_VERTTRAN:
    case PE_TYPE_AREAUNIT:
      return true;
    default:
      return false;
  }
}

// The authority and version of a registry entry: the projection and
// parameter rows name them in full, the method vectors "auth" and "ver".
template <class Entry>
std::pair<const char*, const char*> authority_of_(const Entry* e) {
  return {e->authority, e->version};
}
// For the three method vectors these plain overloads win over the template, which would not
// compile for them because it reads the fields authority and version.
std::pair<const char*, const char*> authority_of_(const pe_mth_vector_t* e) { return {e->auth, e->ver}; }
std::pair<const char*, const char*> authority_of_(const pe_vtm_vector_t* e) { return {e->auth, e->ver}; }
std::pair<const char*, const char*> authority_of_(const pe_htm_vector_t* e) { return {e->auth, e->ver}; }

// A registry entry as a record: its name, code and authority, status code.
template <class Entry>
int registry_record_(const Entry* entry, int type, pe_dbrec_t* rec) {
  // A failed registry search arrives here as null and becomes 0, the "not found" result of the
  // lookups.
  if (entry == nullptr) return 0;
  pe_strncpy(rec->name, entry->name, sizeof rec->name);
  const auto authority = authority_of_(entry);
  pe_strncpy(rec->authname, authority.first, sizeof rec->authname);
  pe_strncpy(rec->authver, authority.second, sizeof rec->authver);
  rec->status = PE_STATUS_CODE;
  // The code is the only data stored. It is enough, because assemble_ makes registry objects from
  // PE_DBREC_CODE alone; text stays empty, so that path is the one taken.
  pe_dbrec_put_int(rec, PE_DBREC_CODE, static_cast<int32_t>(entry->code));
  return type;
}

// Searches the registry of one type. What key points to depends on keyform: an int for
// PE_DBKEY_CODE, NUL-terminated text for PE_DBKEY_NAME. Other key forms find nothing.
int registry_lookup_(int type, const void* key, int keyform, pe_dbrec_t* rec) {
  if (keyform != PE_DBKEY_CODE && keyform != PE_DBKEY_NAME) return 0;
  const bool by_code = keyform == PE_DBKEY_CODE;
  int code = 0;
  // Copied bytewise, since key has no type and only points to an int in this form. The name
  // pointer below is formed in both cases but read only for a name lookup.
  if (by_code) std::memcpy(&code, key, sizeof code);
  const auto* name = static_cast<const char*>(key);
  switch (type) {
    case PE_TYPE_METHOD:
      return registry_record_(by_code ? pe_methlist_from_code(code) : pe_methlist_from_name(name), type, rec);
    case PE_TYPE_HTMETHOD:
      return registry_record_(by_code ? pe_htmethlist_from_code(code) : pe_htmethlist_from_name(name), type, rec);
    case PE_TYPE_VTMETHOD:
      return registry_record_(by_code ? pe_vtmethlist_from_code(code) : pe_vtmethlist_from_name(name), type, rec);
    case PE_TYPE_PROJECTION:
      return registry_record_(by_code ? pe_projlist_from_code(code) : pe_projlist_from_name(name), type, rec);
    // Parameters take the default, as record_lookup_ lets only registry types in. A new registry
    // type needs a case of its own, or its codes would be looked up among the parameters.
    default:
      return registry_record_(by_code ? pe_parmlist_from_code(code) : pe_parmlist_from_name(name), type, rec);
  }
}

// The record lookup shared by code and name lookups.
int record_lookup_(int db, int type, const void* key, int keyform, pe_dbrec_t* rec) {
  // Returns the single type under which the record was found, 0 for none, so a caller asking for a
  // group such as PE_TYPE_UNIT learns which member it got. db is 0 or the database in which a code
  // change or synonym was found. rec must come in cleared.
  int found = 0;
  if (registry_type_(type)) {
    found = registry_lookup_(type, key, keyform, rec);
  } else {
    // Two places are enough: a group has two members and a single type uses only the first. A type
    // that is neither gives n = 0 and finds nothing.
    int members[2];
    const int n = type == PE_TYPE_COORDSYS || type == PE_TYPE_HVDATUM || type == PE_TYPE_UNIT
                      ? lookup_members_(type, members)
                      : (searchable_single_(type) ? (members[0] = type, 1) : 0);
    // The first member with a match ends the search, so for PE_TYPE_UNIT a code or name known to
    // both kinds gives the linear unit.
    for (int i = 0; i < n && found == 0; ++i)
      if (pe_database_search(db, nullptr, members[i], PE_DBREC_OBJ, key, keyform, rec) == 0) found = members[i];
  }
  if (found == 0) return 0;
  // A display name is sought only if the record brought none and may be used. The search passes 0
  // instead of db, so the display name need not come from the object's own database.
  if ((rec->status & PE_STATUS_DONOTUSE) == 0 && rec->dispname[0] == 0) {
    // The key pairs the single type found with the code in the record. That code and not the
    // caller's key is used, because the key may be a name.
    const int32_t dkey[2] = {found, pe_dbrec_get_int(rec, PE_DBREC_CODE)};
    // A separate record receives the result, so the object's own data in rec is not overwritten;
    // only dispname is carried over.
    pe_dbrec_t display;
    if (pe_database_search(0, nullptr, PE_TYPE_DISPNAME, PE_DBREC_OBJ, dkey, PE_DBKEY_TYPECODE, &display) == 0)
      std::memcpy(rec->dispname, display.dispname, sizeof rec->dispname);
  }
  return found;
}

// The 16 parameters of a record's list at base; false (all freed) when one
// cannot be made.
bool make_parameters_(const pe_dbrec_t* rec, int base, pe_parameter_t* out[16], pe_err_t* err) {
  // Slots are 12 bytes: with base 96, slot 2 has its code at 96 + 24 = 120 and its value at 124. A
  // code of 0 leaves a null entry, so positions are kept and out[i] still belongs to slot i.
  for (int slot = 0; slot < 16; ++slot) {
    out[slot] = nullptr;
    const int32_t code = pe_dbrec_parm_code(rec, base, slot);
    if (code == 0) continue;
    out[slot] = pe_parmlist_parameter_from_code_value(code, pe_dbrec_parm_value(rec, base, slot), err);
    if (out[slot] == nullptr) {
      // Only the entries before the failing slot are freed; those after it were not yet written
      // and hold no usable pointers.
      for (int i = 0; i < slot; ++i) pe_parameter_del(out[i]);
      return false;
    }
  }
  return true;
}

// For an array that make_parameters_ filled with success. After its failure the array must not
// come here, as its later entries are unset and its earlier ones already deleted.
void free_parameters_(pe_parameter_t* parameters[16]) {
  for (int i = 0; i < 16; ++i) pe_parameter_del(parameters[i]);
}

// The dataset parameter of a transformation: the 16th slot named after the
// record's dataset.
bool add_dataset_(const pe_dbrec_t* rec, int offset, pe_parameter_t* parameters[16], pe_err_t* err) {
  // An empty dataset text means the transformation has none, which is a success with the
  // parameters unchanged.
  const char* dataset = pe_dbrec_text(rec, offset);
  if (dataset[0] == 0) return true;
  pe_parameter_t** slot = &parameters[Parm::Dataset.slot];
  // The slot may already be filled from the parameter list; then that parameter is kept and only
  // renamed. On failure the slot stays null and the caller still owns, and must free, the other
  // parameters.
  if (*slot == nullptr) *slot = pe_parmlist_parameter_from_code(Parm::Dataset.code, err);
  if (*slot == nullptr) return false;
  char name[PE_NAME_LEN];
  pe_strncpy(name, dataset, sizeof name);
  pe_parameter_name_set(*slot, name);
  return true;
}

// Components made by code, deleted together unless the object took them.
class Parts {
 public:
  // Guards the time between making the components and handing them to the new object. A builder
  // can return at any point before release() and the destructor deletes what was made so far.
  explicit Parts(pe_err_t* err) : err_(err) {}
  ~Parts() {
    for (int i = 0; i < count_; ++i) pe_object_del(parts_[i]);
  }
  // A copy would hold the same pointers and delete them a second time.
  Parts(const Parts&) = delete;
  Parts& operator=(const Parts&) = delete;
  // The component of that type and code, kept for deletion; null when it
  // cannot be made (the call has written err).
  void* make(int type, int code) {
    // Goes back into the full lookup, so a component's code change is followed and its own
    // components are made in turn, for example projected system, geographic system, datum,
    // spheroid. The code ranges are not checked on this path.
    void* obj = pe_factory_create_by_type(type, code, err_);
    if (obj != nullptr) parts_[count_++] = obj;
    return obj;
  }
  // The object took its parts.
  void release() { count_ = 0; }

 private:
  pe_err_t* err_;
  // Four is the most a builder here uses: assemble_verttran_ makes a geographic system, two
  // vertical systems and a method. A builder with more components needs a larger array.
  void* parts_[4] = {};
  int count_ = 0;
};

// An unchecked cast from void*: T must match the type constant given to Parts::make for that
// pointer.
template <class T>
T* as_(void* obj) {
  return static_cast<T*>(obj);
}

// Used for component codes, reference codes and the object's own code at offset 0.
int32_t code_at_(const pe_dbrec_t* rec, int offset) { return pe_dbrec_get_int(rec, offset); }

// The builders of the composite types: each makes the components by code,
// then the object, which takes them; on failure the components go again.
void* assemble_geogcs_(const pe_dbrec_t* rec, pe_err_t* err) {
  // The pattern the composite builders share: after the first failure no further component is
  // made. This also protects the error, because pe_factory_create_by_type clears err on entry and
  // a later call would erase the reason for the failure.
  Parts parts(err);
  void* datum = parts.make(PE_TYPE_DATUM, code_at_(rec, PE_DBREC_GEOGCS_DATUM));
  void* primem = datum ? parts.make(PE_TYPE_PRIMEM, code_at_(rec, PE_DBREC_GEOGCS_PRIMEM)) : nullptr;
  void* unit = primem ? parts.make(PE_TYPE_ANGUNIT, code_at_(rec, PE_DBREC_GEOGCS_UNIT)) : nullptr;
  if (unit == nullptr) return nullptr;
  void* obj =
      pe_geogcs_new_errext(rec->name, as_<pe_datum_t>(datum), as_<pe_primem_t>(primem), as_<pe_angunit_t>(unit), err);
  // Only a finished object owns its components. If the constructor returned null, parts still
  // holds them and deletes them on return.
  if (obj != nullptr) parts.release();
  return obj;
}

void* assemble_projcs_(const pe_dbrec_t* rec, pe_err_t* err) {
  Parts parts(err);
  void* geogcs = parts.make(PE_TYPE_GEOGCS, code_at_(rec, PE_DBREC_PROJCS_GEOGCS));
  void* projection = geogcs ? parts.make(PE_TYPE_PROJECTION, code_at_(rec, PE_DBREC_PROJCS_PROJECTION)) : nullptr;
  void* unit = projection ? parts.make(PE_TYPE_LINUNIT, code_at_(rec, PE_DBREC_PROJCS_UNIT)) : nullptr;
  pe_parameter_t* parameters[16];
  // The unit is tested first, so no parameters are made when a component is lacking. If
  // make_parameters_ fails it has freed its own entries, and parts cleans up the components.
  if (unit == nullptr || !make_parameters_(rec, PE_DBREC_PROJCS_PARMS, parameters, err)) return nullptr;
  void* obj = pe_projcs_new_errext(rec->name, as_<pe_geogcs_t>(geogcs), as_<pe_projection_t>(projection), parameters,
                                   as_<pe_linunit_t>(unit), err);
  // The parameters are not held by parts, so they are freed by hand when the constructor fails;
  // after success they belong to the object.
  if (obj == nullptr) free_parameters_(parameters);
  if (obj != nullptr) parts.release();
  return obj;
}

void* assemble_vertcs_(const pe_dbrec_t* rec, pe_err_t* err) {
  Parts parts(err);
  // PE_TYPE_HVDATUM lets the code name either a horizontal or a vertical datum. Which one it was
  // is known only at run time, so datum stays a void pointer.
  void* datum = parts.make(PE_TYPE_HVDATUM, code_at_(rec, PE_DBREC_VERTCS_DATUM));
  void* unit = datum ? parts.make(PE_TYPE_LINUNIT, code_at_(rec, PE_DBREC_VERTCS_UNIT)) : nullptr;
  pe_parameter_t* parameters[16];
  if (unit == nullptr || !make_parameters_(rec, PE_DBREC_VERTCS_PARMS, parameters, err)) return nullptr;
  void* obj = pe_vertcs_new_errext(rec->name, datum, parameters, as_<pe_linunit_t>(unit), err);
  if (obj == nullptr) free_parameters_(parameters);
  if (obj != nullptr) parts.release();
  return obj;
}

void* assemble_geoxyzcs_(const pe_dbrec_t* rec, pe_err_t* err) {
  Parts parts(err);
  void* geogcs = parts.make(PE_TYPE_GEOGCS, code_at_(rec, PE_DBREC_GEOXYZCS_GEOGCS));
  void* unit = geogcs ? parts.make(PE_TYPE_LINUNIT, code_at_(rec, PE_DBREC_GEOXYZCS_UNIT)) : nullptr;
  if (unit == nullptr) return nullptr;
  void* obj = pe_geoxyzcs_new_errext(rec->name, as_<pe_geogcs_t>(geogcs), as_<pe_linunit_t>(unit), err);
  if (obj != nullptr) parts.release();
  return obj;
}

void* assemble_datum_(const pe_dbrec_t* rec, pe_err_t* err) {
  // Parts is used even for a single component, so the spheroid is deleted if the datum cannot be
  // made.
  Parts parts(err);
  void* spheroid = parts.make(PE_TYPE_SPHEROID, code_at_(rec, PE_DBREC_DATUM_SPHEROID));
  if (spheroid == nullptr) return nullptr;
  void* obj = pe_datum_new_errext(rec->name, as_<pe_spheroid_t>(spheroid), err);
  if (obj != nullptr) parts.release();
  return obj;
}

void* assemble_geogtran_(const pe_dbrec_t* rec, pe_err_t* err) {
  Parts parts(err);
  // The two geographic systems are made separately even when their codes are equal, so the object
  // can own and delete them independently.
  void* geogcs1 = parts.make(PE_TYPE_GEOGCS, code_at_(rec, PE_DBREC_GEOGTRAN_GEOGCS1));
  void* geogcs2 = geogcs1 ? parts.make(PE_TYPE_GEOGCS, code_at_(rec, PE_DBREC_GEOGTRAN_GEOGCS2)) : nullptr;
  void* method = geogcs2 ? parts.make(PE_TYPE_METHOD, code_at_(rec, PE_DBREC_GEOGTRAN_METHOD)) : nullptr;
  pe_parameter_t* parameters[16];
  if (method == nullptr || !make_parameters_(rec, PE_DBREC_GEOGTRAN_PARMS, parameters, err)) return nullptr;
  // Must follow make_parameters_, which sets every slot and would overwrite a dataset parameter
  // added earlier. Here the array is complete, so a failure has to free it.
  if (!add_dataset_(rec, PE_DBREC_GEOGTRAN_DATASET, parameters, err)) {
    free_parameters_(parameters);
    return nullptr;
  }
  void* obj = pe_geogtran_new_errext(rec->name, as_<pe_geogcs_t>(geogcs1), as_<pe_geogcs_t>(geogcs2),
                                     as_<pe_method_t>(method), parameters, err);
  if (obj == nullptr) free_parameters_(parameters);
  if (obj != nullptr) parts.release();
  return obj;
}

void* assemble_verttran_(const pe_dbrec_t* rec, pe_err_t* err) {
  Parts parts(err);
  // The geographic system is optional: code 0 means none and passes null to the constructor. Hence
  // the test two lines on, which tells a system that was not asked for from one that could not be
  // made.
  const int32_t geogcs_code = code_at_(rec, PE_DBREC_VERTTRAN_GEOGCS);
  void* geogcs = geogcs_code != 0 ? parts.make(PE_TYPE_GEOGCS, geogcs_code) : nullptr;
  if (geogcs_code != 0 && geogcs == nullptr) return nullptr;
  void* vertcs1 = parts.make(PE_TYPE_VERTCS, code_at_(rec, PE_DBREC_VERTTRAN_VERTCS1));
  void* vertcs2 = vertcs1 ? parts.make(PE_TYPE_VERTCS, code_at_(rec, PE_DBREC_VERTTRAN_VERTCS2)) : nullptr;
  void* method = vertcs2 ? parts.make(PE_TYPE_VTMETHOD, code_at_(rec, PE_DBREC_VERTTRAN_VTMETHOD)) : nullptr;
  pe_parameter_t* parameters[16];
  if (method == nullptr || !make_parameters_(rec, PE_DBREC_VERTTRAN_PARMS, parameters, err)) return nullptr;
  if (!add_dataset_(rec, PE_DBREC_VERTTRAN_DATASET, parameters, err)) {
    free_parameters_(parameters);
    return nullptr;
  }
  void* obj = pe_verttran_new_errext(rec->name, geogcs, as_<pe_vertcs_t>(vertcs1), as_<pe_vertcs_t>(vertcs2),
                                     as_<pe_vtmethod_t>(method), parameters, err);
  if (obj == nullptr) free_parameters_(parameters);
  if (obj != nullptr) parts.release();
  return obj;
}

// A linear, area or angular unit with its display texts; linear and area
// units also keep their reference code.
void* assemble_unit_(int type, const pe_dbrec_t* rec, pe_err_t* err) {
  const char* name = rec->name;
  pe_uchar display[80], plural[80], abbr[16];
  // The text fields lie end to end in 2-byte units: 80 units from 12 reach 172, 80 more reach 332,
  // and 16 more reach 364, where the reference code starts. The reader puts a terminator in the
  // last unit.
  pe_dbrec_get_utext(rec, PE_DBREC_UNIT_DISPLAY, display, 80);
  pe_dbrec_get_utext(rec, PE_DBREC_UNIT_PLURAL, plural, 80);
  pe_dbrec_get_utext(rec, PE_DBREC_UNIT_ABBR, abbr, 16);
  const double factor = pe_dbrec_get_double(rec, PE_DBREC_UNIT_FACTOR);
  // Angular units leave here, before the reference code is read, as they have no counterpart to
  // refer to.
  if (type == PE_TYPE_ANGUNIT) return pe_angunit_ext_new_errext(name, display, plural, abbr, factor, err);
  const int32_t refcode = code_at_(rec, PE_DBREC_UNIT_REFCODE);
  if (type == PE_TYPE_LINUNIT) {
    pe_linunit_t* unit = pe_linunit_ext_new_errext(name, display, plural, abbr, factor, err);
    // The reference code is what pe_factory_linunit_to_areaunit later reads to find the matching
    // area unit; area units store theirs in the same way below.
    if (unit != nullptr) pe_linunit_set_refcode(unit, refcode, display, plural, abbr);
    return unit;
  }
  pe_areaunit_t* unit = pe_areaunit_ext_new_errext(name, display, plural, abbr, factor, err);
  if (unit != nullptr) pe_areaunit_set_refcode(unit, refcode, display, plural, abbr);
  return unit;
}

void* assemble_metadata_(const pe_dbrec_t* rec, pe_err_t* err) {
  pe_gcs_extent_t extent;
  // The order of this list is the order of the doubles in the record. They lie at 12, 20, 28, 36,
  // 44 and 52, which ends at 60, where the accuracy begins.
  double* fields[6] = {&extent.llon, &extent.slat, &extent.rlon, &extent.nlat, &extent.primem, &extent.factor};
  for (int i = 0; i < 6; ++i) *fields[i] = pe_dbrec_get_double(rec, PE_DBREC_METADATA_EXTENT + 8 * i);
  return pe_metadata_new_errext(rec->name, &extent, pe_dbrec_get_double(rec, PE_DBREC_METADATA_ACCURACY),
                                code_at_(rec, PE_DBREC_METADATA_AREA), err);
}

// The object of a record of that type; null with err written when it or a
// component cannot be made, null for a type without records.
void* assemble_(int type, const pe_dbrec_t* rec, pe_err_t* err) {
  // Expects one single type, as returned by the find functions, because a group type matches no
  // case and gives null. The registry types at the end use only the code; vertical datums use only
  // the name.
  switch (type) {
    case PE_TYPE_GEOGCS:
      return assemble_geogcs_(rec, err);
    case PE_TYPE_PROJCS:
      return assemble_projcs_(rec, err);
    case PE_TYPE_VERTCS:
      return assemble_vertcs_(rec, err);
    case PE_TYPE_GEOXYZCS:
      return assemble_geoxyzcs_(rec, err);
    case PE_TYPE_DATUM:
      return assemble_datum_(rec, err);
    case PE_TYPE_VDATUM:
      return pe_vdatum_new_errext(rec->name, err);
    case PE_TYPE_GEOGTRAN:
      return assemble_geogtran_(rec, err);
    case PE_TYPE_VERTTRAN:
      return assemble_verttran_(rec, err);
    case PE_TYPE_LINUNIT:
    case PE_TYPE_AREAUNIT:
    case PE_TYPE_ANGUNIT:
      return assemble_unit_(type, rec, err);
    case PE_TYPE_PRIMEM:
      return pe_primem_new_errext(rec->name, pe_dbrec_get_double(rec, PE_DBREC_PRIMEM_LONGITUDE), err);
    case PE_TYPE_SPHEROID:
      return pe_spheroid_new_errext(rec->name, pe_dbrec_get_double(rec, PE_DBREC_SPHEROID_AXIS),
                                    pe_dbrec_get_double(rec, PE_DBREC_SPHEROID_FLATTENING), err);
    case PE_TYPE_METADATA:
      return assemble_metadata_(rec, err);
    case PE_TYPE_METHOD:
      return pe_methlist_method_from_code(code_at_(rec, PE_DBREC_CODE), err);
    case PE_TYPE_HTMETHOD:
      return pe_htmethlist_htmethod_from_code(code_at_(rec, PE_DBREC_CODE), err);
    case PE_TYPE_VTMETHOD:
      return pe_vtmethlist_vtmethod_from_code(code_at_(rec, PE_DBREC_CODE), err);
    case PE_TYPE_PROJECTION:
      return pe_projlist_projection_from_code(code_at_(rec, PE_DBREC_CODE), err);
    case PE_TYPE_PARAMETER:
      return pe_parmlist_parameter_from_code(code_at_(rec, PE_DBREC_CODE), err);
    default:
      return nullptr;
  }
}

// The synonym key of a name and an authority selector (null: any).
pe_db_synonym_key_t synonym_key_(const char* name, const char* authority) {
  pe_db_synonym_key_t key;
  // Clears the bytes behind both texts too, so keys for the same name and authority are the same
  // in every byte of their fields.
  std::memset(&key, 0, sizeof key);
  pe_strncpy(key.name, name != nullptr ? name : "", sizeof key.name);
  pe_strncpy(key.authority, authority != nullptr ? authority : "", sizeof key.authority);
  return key;
}

// Searches one synonym table in either direction. The pointer returned tells the outcome: out
// after a match, name itself when there is none. out and out2 must hold PE_NAME_LEN characters;
// out2 is emptied first, so it is valid on each path.
const char* synonym_lookup_(int keyform, int type, const char* name, const char* authority, char* out, char* out2) {
  if (out2 != nullptr) out2[0] = 0;
  if (out == nullptr) return name;
  // An empty name returns out, just as a match does; by_actual_for_engine_ tells the two apart by
  // the empty second text.
  if (name == nullptr || *name == 0) {
    out[0] = 0;
    return out;
  }
  const pe_db_synonym_key_t key = synonym_key_(name, authority);
  pe_dbrec_t rec;
  // Unmatched: the name itself is the answer and out stays as it was.
  if (pe_database_search(0, nullptr, type, PE_DBREC_SYN, &key, keyform, &rec) != 0) return name;
  const bool by_synonym = keyform == PE_DBKEY_SYNONYM;
  // out gets the other side of the pair: the object name when searching by synonym, the synonym
  // when searching by object name.
  pe_strncpy(out, pe_dbrec_text(&rec, by_synonym ? PE_DBREC_SYN_OBJECT : PE_DBREC_SYN_NAME), PE_NAME_LEN);
  // out2 gets the side that was searched for, as the record spells it, and only if the record's
  // flag is 0. Otherwise it stays empty, which by_actual_for_engine_ takes as "do not write this
  // synonym".
  if (out2 != nullptr && pe_dbrec_get_int(&rec, PE_DBREC_SYN_FLAG) == 0)
    pe_strncpy(out2, pe_dbrec_text(&rec, by_synonym ? PE_DBREC_SYN_NAME : PE_DBREC_SYN_OBJECT), PE_NAME_LEN);
  return out;
}

// The by-name routine in the form the engine's name writing expects of a
// replacement (see pe_synonym_set_cb): the actual name as the result, the
// synonym (when it is to be written) in the second text.
const char* by_actual_for_engine_(int type, const char* name, const char* authority, char* out, char* out2) {
  char synonym[PE_NAME_LEN], actual[PE_NAME_LEN];
  const char* found = pe_factory_synonym_lookup_by_name(type, name, authority, synonym, actual);
  // Both tests are needed: the pointer shows a match, the second text shows that the flag allows
  // writing. For object "A" with synonym "B" and flag 0 the result is "A" with "B" in out2; with
  // another flag it is "A" and an empty out2. When nothing matched, synonym is unset and is not
  // read.
  const bool kept = found == synonym && actual[0] != 0;
  if (out2 != nullptr) pe_strncpy(out2, kept ? synonym : "", PE_NAME_LEN);
  if (out == nullptr) return name;
  pe_strncpy(out, kept ? actual : (name != nullptr ? name : ""), PE_NAME_LEN);
  return out;
}

int popcount_(int bits) {
  int n = 0;
  // v & (v - 1) removes the lowest set bit, so the loop runs once per set bit: 12 becomes 8, then
  // 0, giving 2. Unsigned arithmetic keeps this defined for a negative mask.
  for (unsigned v = static_cast<unsigned>(bits); v != 0; v &= v - 1) ++n;
  return n;
}

bool starts_well_known_text_(const char* p) {
  // Tells well-known text from a plain name by a word followed by a bracket, blanks allowed
  // between: "GEOGCS[" and "GEOGCS (" pass, "WGS 84" does not, as a digit follows the blank. The
  // casts are needed because the character tests are undefined for negative char values.
  if (!std::isalpha(static_cast<unsigned char>(*p))) return false;
  while (std::isalpha(static_cast<unsigned char>(*p))) ++p;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  return *p == '(' || *p == '[';
}

}  // namespace

extern "C" {

int pe_factory_init(const char* database_list, int install_exit) {
  // Returns 1 without any change if the databases are already open, so the first caller's list
  // stays in force. Otherwise the result is 0, or that of pe_atexit when an exit routine is asked
  // for.
  if (pe_database_is_init() != 0) return 1;
  pe_database_init(database_list, 0);
  // From here on the engine resolves names through the factory. by_actual_for_engine_ stands in
  // for the plain by-name routine because the engine expects the two texts in swapped roles.
  pe_synonym_set_cb(pe_factory_synonym_lookup_by_synonym, by_actual_for_engine_);
  if (install_exit == 0) return 0;
  pe_mem_set_exitrtn(pe_factory_uninit);
  return pe_atexit(pe_factory_uninit);
}

void pe_factory_uninit(void) {
  // Closes the databases and takes the callbacks out of the engine, so that name writing no longer
  // calls into the factory.
  pe_database_uninit();
  pe_synonym_set_cb(nullptr, nullptr);
}

void* pe_factory_by_type_errext(int type, int code, pe_err_t* err) {
  // The checked entry for codes from callers. A given type, which may be a group, must have the
  // code in its ranges, or error 201 results. With type 0 the type is derived from the code alone.
  factory_start_();
  pe_err_clear(err);
  const char* function = "pe_factory_by_type_errext";
  if (type != 0) {
    if (pe_factory_coderanges_check_type(type, code) != 0) return pe_factory_create_by_type(type, code, err);
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 201, function, 'd', code);
    return nullptr;
  }
  const int mask = pe_factory_coderanges_mask(kFactory_coded_types_, code);
  if (mask == 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 225, function, 'd', code);
    return nullptr;
  }
  // A code that falls in the ranges of several types is refused with 226 instead of choosing one;
  // a mask of 0x3, for example, has two types. Error 225 above means that no type matched.
  if (popcount_(mask & kLow_bits_) > 1) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_FACTORY, 226, function, 'd', code);
    return nullptr;
  }
  return pe_factory_create_by_type(mask, code, err);
}

void* pe_factory_by_type(int type, int code) { return pe_factory_by_type_errext(type, code, nullptr); }
void* pe_factory(int code) { return pe_factory_by_type_errext(0, code, nullptr); }
void* pe_factory_errext(int code, pe_err_t* err) { return pe_factory_by_type_errext(0, code, err); }

void* pe_factory_create_by_type(int type, int code, pe_err_t* err) {
  factory_start_();
  // Clearing first means err describes this call alone; the builders depend on this and stop at
  // their first failure.
  pe_err_clear(err);
  pe_dbrec_t rec;
  const int found = pe_factory_find_by_code(type, code, &rec);
  if (found == 0) return nullptr;
  // A record marked as not to be used is found but refused, so the caller gets error 509 and no
  // object.
  if ((rec.status & PE_STATUS_DONOTUSE) != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 509, "pe_factory_create_by_type", 'd', code);
    return nullptr;
  }
  // found is passed on, not type, since type may be a group that assemble_ has no case for.
  void* obj = pe_factory_create_obj_by_type(found, &rec, err);
  // The display name is set here and not in pe_factory_create_obj_by_type, so a caller of that
  // function who wants it must set it too.
  if (obj != nullptr && rec.dispname[0] != 0) pe_object_uname_set(obj, rec.dispname);
  return obj;
}

// Defines a checked constructor with and without an error argument for one type. The cast to
// RESULT is unchecked, so RESULT and MASK must agree. Groups such as coordsys use void, because
// the kind of object is known only after the lookup.
#define PELLTIDE_PE_FACTORY_PAIR(NAME, RESULT, MASK)                         \
  RESULT* pe_factory_##NAME##_errext(int code, pe_err_t* err) {              \
    return static_cast<RESULT*>(pe_factory_by_type_errext(MASK, code, err)); \
  }                                                                          \
  RESULT* pe_factory_##NAME(int code) { return static_cast<RESULT*>(pe_factory_by_type_errext(MASK, code, nullptr)); }

PELLTIDE_PE_FACTORY_PAIR(geogcs, pe_geogcs_t, PE_TYPE_GEOGCS)
PELLTIDE_PE_FACTORY_PAIR(projcs, pe_projcs_t, PE_TYPE_PROJCS)
PELLTIDE_PE_FACTORY_PAIR(coordsys, void, PE_TYPE_COORDSYS)
PELLTIDE_PE_FACTORY_PAIR(geoxyzcs, pe_geoxyzcs_t, PE_TYPE_GEOXYZCS)
PELLTIDE_PE_FACTORY_PAIR(vertcs, pe_vertcs_t, PE_TYPE_VERTCS)
PELLTIDE_PE_FACTORY_PAIR(hvcoordsys, void, PE_TYPE_HVCOORDSYS)
PELLTIDE_PE_FACTORY_PAIR(datum, pe_datum_t, PE_TYPE_DATUM)
PELLTIDE_PE_FACTORY_PAIR(vdatum, pe_vdatum_t, PE_TYPE_VDATUM)
PELLTIDE_PE_FACTORY_PAIR(hvdatum, void, PE_TYPE_HVDATUM)
PELLTIDE_PE_FACTORY_PAIR(geogtran, pe_geogtran_t, PE_TYPE_GEOGTRAN)
PELLTIDE_PE_FACTORY_PAIR(linunit, pe_linunit_t, PE_TYPE_LINUNIT)
PELLTIDE_PE_FACTORY_PAIR(angunit, pe_angunit_t, PE_TYPE_ANGUNIT)
PELLTIDE_PE_FACTORY_PAIR(unit, void, PE_TYPE_UNIT)
PELLTIDE_PE_FACTORY_PAIR(primem, pe_primem_t, PE_TYPE_PRIMEM)
PELLTIDE_PE_FACTORY_PAIR(spheroid, pe_spheroid_t, PE_TYPE_SPHEROID)
PELLTIDE_PE_FACTORY_PAIR(method, pe_method_t, PE_TYPE_METHOD)
PELLTIDE_PE_FACTORY_PAIR(htmethod, pe_htmethod_t, PE_TYPE_HTMETHOD)
PELLTIDE_PE_FACTORY_PAIR(projection, pe_projection_t, PE_TYPE_PROJECTION)
PELLTIDE_PE_FACTORY_PAIR(parameter, pe_parameter_t, PE_TYPE_PARAMETER)
PELLTIDE_PE_FACTORY_PAIR(verttran, pe_verttran_t, PE_TYPE_VERTTRAN)
PELLTIDE_PE_FACTORY_PAIR(vtmethod, pe_vtmethod_t, PE_TYPE_VTMETHOD)
PELLTIDE_PE_FACTORY_PAIR(areaunit, pe_areaunit_t, PE_TYPE_AREAUNIT)

#undef PELLTIDE_PE_FACTORY_PAIR

int pe_factory_find_by_code(int type, int code, pe_dbrec_t* rec) {
  factory_start_();
  if (rec == nullptr) return 0;
  clear_(rec);
  int members[2];
  // Code changes are looked for under each member type before the code itself, so a changed code
  // leads to its new record even if a record for the old code still exists.
  const int n = pe_factory_type_members(type, members);
  for (int i = 0; i < n; ++i) {
    if (pe_database_search(0, nullptr, members[i], PE_DBREC_CHG, &code, PE_DBKEY_OLDCODE, rec) != 0) continue;
    // The new code and the database number must be read before the memset, which wipes them both
    // from rec.
    const int32_t new_code = pe_dbrec_get_int(rec, PE_DBREC_SECOND);
    const int db = rec->dbid;
    std::memset(rec, 0, kHeader_and_codes_);
    // The new code is looked up in the database that declared the change and under the member type
    // that matched. With a change from 1000 to 2000 the result is the record of 2000. The change
    // is followed once, and if the new code is missing the result is 0, with no return to the old
    // code.
    const int found = record_lookup_(db, members[i], &new_code, PE_DBKEY_CODE, rec);
    if (found != 0) rec->status = PE_STATUS_CODECHANGE;
    return found;
  }
  return record_lookup_(0, type, &code, PE_DBKEY_CODE, rec);
}

int pe_factory_find_by_name(int type, const char* name, const char* authority, pe_dbrec_t* rec) {
  factory_start_();
  if (rec == nullptr || name == nullptr) return 0;
  clear_(rec);
  // The authority limits the synonym search only; the lookup by object name further down does not
  // use it. A null authority is turned into "*" here.
  const pe_db_synonym_key_t key = synonym_key_(name, authority != nullptr ? authority : "*");
  char object_name[PE_NAME_LEN];
  // The name as given is the fallback when no synonym matches, so object names and synonyms are
  // both accepted.
  pe_strncpy(object_name, name, sizeof object_name);
  int db = 0;
  int members[2];
  const int n = pe_factory_type_members(type, members);
  for (int i = 0; i < n; ++i) {
    if (pe_database_search(0, nullptr, members[i], PE_DBREC_SYN, &key, PE_DBKEY_SYNONYM, rec) != 0) continue;
    // Copied out before the record is cleared, since the object name lies inside the synonym data.
    pe_strncpy(object_name, pe_dbrec_text(rec, PE_DBREC_SYN_OBJECT), sizeof object_name);
    db = rec->dbid;
    std::memset(rec, 0, kHeader_and_synonym_);
    break;
  }
  // The lookup uses the caller's type again, a group included, not just the member whose synonym
  // matched. After a synonym match it is tied to that synonym's database.
  return record_lookup_(db, type, object_name, PE_DBKEY_NAME, rec);
}

// Finds a record attached to another object, such as its metadata: type is the kind of record, key
// the owner's type and code. Unlike the other two find functions it returns 0 for success and -1
// for null arguments, not the type found.
int pe_factory_find_by_type_code(int type, const int key[2], pe_dbrec_t* rec) {
  factory_start_();
  if (rec == nullptr || key == nullptr) return -1;
  clear_(rec);
  int32_t lookup[2] = {key[0], key[1]};
  int db = 0;
  // A code change of the object the record belongs to leads to the record
  // of its new code, in the database of the change.
  int members[2];
  const int n = pe_factory_type_members(key[0], members);
  for (int i = 0; i < n; ++i) {
    if (pe_database_search(0, nullptr, members[i], PE_DBREC_CHG, &key[1], PE_DBKEY_OLDCODE, rec) != 0) continue;
    // Only the code is replaced; the owner's type in lookup[0] stays as the caller gave it.
    lookup[1] = pe_dbrec_get_int(rec, PE_DBREC_SECOND);
    db = rec->dbid;
    std::memset(rec, 0, kHeader_and_codes_);
    break;
  }
  const int result = pe_database_search(db, nullptr, type, PE_DBREC_OBJ, lookup, PE_DBKEY_TYPECODE, rec);
  // Set whatever the result, to the code the caller asked for. After a code change it therefore
  // differs from the code the record was found under.
  rec->reqcode = key[1];
  return result;
}

void* pe_factory_create_obj_by_type(int type, pe_dbrec_t* rec, pe_err_t* err) {
  factory_start_();
  if (rec == nullptr) return nullptr;
  // A record with a text definition is parsed from it, and its binary data then serves only for
  // the code; without text the object is built from the data fields.
  void* obj =
      rec->text[0] != 0 ? pe_object_from_string_by_type_errext(type, rec->text, err) : assemble_(type, rec, err);
  if (obj == nullptr) return nullptr;
  // The code comes from the record, so after a code change the object carries the new code, while
  // its status shows that a change took place.
  pe_object_code_set(obj, pe_dbrec_get_int(rec, PE_DBREC_CODE), rec->dbid, rec->authname, rec->authver);
  pe_object_status_set(obj, rec->status);
  return obj;
}

void* pe_factory_object_from_string_by_type_errext(int type, const char* text, pe_err_t* err) {
  factory_start_();
  pe_err_clear(err);
  const char* function = "pe_factory_object_from_string_by_type_errext";
  // Null is treated like empty text and ends in error 456. The forms are then tried in a fixed
  // order: number, XML or well-known text, definition string, name.
  const char* p = text != nullptr ? text : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 456, function);
    return nullptr;
  }
  // atoi stops at the first other character, so "4326 x" is read as code 4326. Any text that
  // starts with a digit is taken as a code and not as a name.
  if (std::isdigit(static_cast<unsigned char>(*p))) return pe_factory_by_type_errext(type, std::atoi(p), err);
  if (*p == '<' || starts_well_known_text_(p)) return pe_object_from_string_by_type_errext(type, p, err);
  // The tests run left to right and stop at the terminator, so a text of one or two characters is
  // not read past its end.
  if ((p[0] == 'p' || p[0] == 'P') && (p[1] == 'e' || p[1] == 'E') && (p[2] == '_' || p[2] == '-')) {
    int definition_type = 0;
    const int code = pe_factory_defstring_to_int(&definition_type, p);
    if (code < 1) {
      pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 227, function);
      return nullptr;
    }
    // An overlap of bits is enough, so a group type accepts a definition of one of its members.
    // Type 0 accepts every definition. Error 228 is a wrong type, 227 an unknown definition
    // string.
    if (type != 0 && (definition_type & type) == 0) {
      pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 228, function);
      return nullptr;
    }
    // The definition's own type is passed on, which settles the type even if the caller gave 0 or
    // a group.
    return pe_factory_by_type_errext(definition_type, code, err);
  }
  pe_dbrec_t rec;
  // A plain name needs a type to be searched under; with type 0 it is not looked up and ends in
  // error 463.
  const int found = type != 0 ? pe_factory_find_by_name(type, p, "*", &rec) : 0;
  if (found == 0) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 463, function);
    return nullptr;
  }
  // A name hidden by a restricting database is refused as a code would be.
  if ((rec.status & PE_STATUS_DONOTUSE) != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_DATABASE, 509, function, 's', p);
    return nullptr;
  }
  void* obj = pe_factory_create_obj_by_type(found, &rec, err);
  if (obj != nullptr && rec.dispname[0] != 0) pe_object_uname_set(obj, rec.dispname);
  return obj;
}

void* pe_factory_object_from_string_by_type(int type, const char* text) {
  return pe_factory_object_from_string_by_type_errext(type, text, nullptr);
}
void* pe_factory_object_from_string(const char* text) {
  return pe_factory_object_from_string_by_type_errext(0, text, nullptr);
}
void* pe_factory_object_from_string_errext(const char* text, pe_err_t* err) {
  return pe_factory_object_from_string_by_type_errext(0, text, err);
}

int pe_factory_defstring_to_int(int* type_out, const char* text) {
  factory_start_();
  // Set before any return, so the caller reads type 0 and not an old value when nothing is found.
  if (type_out != nullptr) *type_out = 0;
  const char* p = text != nullptr ? text : "";
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (std::isdigit(static_cast<unsigned char>(*p))) {
    const int value = std::atoi(p);
    // For a number the type is a mask from the code ranges and may have several bits, unlike the
    // single stored type of a definition string. Zero gives no type.
    if (value > 0 && type_out != nullptr) *type_out = pe_factory_coderanges_mask(kFactory_coded_types_, value);
    return value;
  }
  if (*p == 0) return 0;
  pe_dbrec_t rec;
  // The definition string must match from its first non-blank character to the end of the text;
  // blanks behind it are not removed. A miss returns 0, so valid codes are above 0.
  if (pe_database_search(0, nullptr, PE_TYPE_DEFSTRING, PE_DBREC_OBJ, p, PE_DBKEY_NAME, &rec) != 0) return 0;
  if (type_out != nullptr) *type_out = pe_dbrec_get_int(&rec, PE_DBREC_OBJTYPE);
  return pe_dbrec_get_int(&rec, PE_DBREC_CODE);
}

// Returns 0 with the definition string, 1 with the code in decimal when there is none, and -1 for
// a null buffer. out must hold PE_NAME_LEN characters and gets a usable text in both of the first
// cases.
int pe_factory_int_to_defstring(int type, int code, char* out) {
  factory_start_();
  if (out == nullptr) return -1;
  const int32_t key[2] = {type, code};
  pe_dbrec_t rec;
  if (pe_database_search(0, nullptr, PE_TYPE_DEFSTRING, PE_DBREC_OBJ, key, PE_DBKEY_TYPECODE, &rec) == 0) {
    pe_strncpy(out, rec.name, PE_NAME_LEN);
    return 0;
  }
  pe_snprintf(out, PE_NAME_LEN, "%d", code);
  return 1;
}

pe_areaunit_t* pe_factory_linunit_to_areaunit(pe_linunit_t* linunit) {
  // A unit without a positive code is refused before its reference code is read. The result is a
  // new object for the caller to delete, and errors are not reported because the lookup runs
  // without an error argument.
  if (pe_factory_code(linunit) <= 0) return nullptr;
  return pe_factory_areaunit(pe_linunit_refcode(linunit));
}

pe_linunit_t* pe_factory_areaunit_to_linunit(pe_areaunit_t* areaunit) {
  if (pe_factory_code(areaunit) <= 0) return nullptr;
  return pe_factory_linunit(pe_areaunit_refcode(areaunit));
}

int pe_factory_count(int type) {
  factory_start_();
  // The attached types are named here because searchable_single_ leaves them out: they can be
  // counted but not found by code or name alone.
  if (searchable_single_(type) || type == PE_TYPE_AREAINFO || type == PE_TYPE_DESCRIPTION || type == PE_TYPE_METADATA ||
      type == PE_TYPE_DEFSTRING)
    return pe_database_count(0, nullptr, type, PE_DBREC_OBJ);
  switch (type) {
    case PE_TYPE_COORDSYS:
      // A group counts as the sum of its two members, each counted by a call back into this
      // function.
      return pe_factory_count(PE_TYPE_GEOGCS) + pe_factory_count(PE_TYPE_PROJCS);
    case PE_TYPE_HVDATUM:
      return pe_factory_count(PE_TYPE_DATUM) + pe_factory_count(PE_TYPE_VDATUM);
    case PE_TYPE_UNIT:
      return pe_factory_count(PE_TYPE_LINUNIT) + pe_factory_count(PE_TYPE_ANGUNIT);
    default:
      // What is left is counted in its registry; a type with neither records nor registry gives
      // the negative number that registry_type_ tests for.
      return pe_factory_registry_count(type);
  }
}

const char* pe_factory_synonym_lookup_by_synonym(int type, const char* name, const char* authority, char* out,
                                                 char* out2) {
  // name is the alternative name here and out receives the object's name. Also installed as an
  // engine callback by pe_factory_init, so its arguments must keep the form the engine expects.
  return synonym_lookup_(PE_DBKEY_SYNONYM, type, name, authority, out, out2);
}

const char* pe_factory_synonym_lookup_by_name(int type, const char* name, const char* authority, char* out,
                                              char* out2) {
  // The reverse direction: name is the object's name and out receives its synonym. The databases
  // must already be open, as neither of these two functions opens them.
  return synonym_lookup_(PE_DBKEY_SYNNAME, type, name, authority, out, out2);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
