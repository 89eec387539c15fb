/*
 * Assembles a projected coordinate system from parts it takes over, and derives from it the values
 * and constants a projection routine works with. Construction, cloning, unit change and text
 * reading all end in pe_projcs_new_errext; when it returns null, the last three free the parts
 * themselves. Parameters stay in the system's own units, and pe_projcs_parm_array converts them on
 * demand for pe_projcs_load_constants. The constants and their status are a cache inside the
 * object: a parameter changed in place does not refresh them, so pe_projcs_unload_constants has to
 * run before the next load can take the change in.
 */
#include "projection/objects/projcs.h"

#include <cstring>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/core/projlist.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/angunit.h"
#include "projection/objects/constants.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_projcs_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_metadata_t* metadata;    // owned, may be null
  pe_geogcs_t* geogcs;
  pe_projection_t* projection;
  pe_parameter_t* parameters[PE_PARM_MAX];  // slot i: the parameter of table slot i
  pe_linunit_t* unit;
  pe_constants_t* constants;  // owned once loaded
  // Outcome of the last load, one of the PE_PROJCS_CONSTANTS_ values; it keeps a finished or
  // failed load from being run again.
  int32_t constants_status;
};

}  // extern "C"

namespace {

namespace os = Object_support;
constexpr int projcs_mask_ = PE_TYPE_PROJCS;
constexpr char new_function_[] = "pe_projcs_new_errext";
constexpr int invalid_parameter_ = 604;  // "Invalid parameter"

// Slots whose values are angles in the geographic system's unit.
constexpr int angular_slots_[] = {2, 3, 4, 6, 7, 8, 9, 10, 11, 14};
// Slots whose values are lengths in the system's linear unit. pe_projcs_parm_array scales the same
// two slots by index, so a change here has to be made there too.
constexpr int linear_slots_[] = {0, 1};
constexpr int height_code_ = Parm::Height.code;

const pe_projcs_t* valid_(const pe_projcs_t* obj) { return pe_header_p(obj, projcs_mask_) ? obj : nullptr; }

// A parameter present on one side only still matches when it states the
// default false easting, false northing or scale factor.
bool matches_absent_(const pe_parameter_t* p) {
  // The default is looked up in the parameter table by code. A parameter with another code does
  // not match an empty slot, even when it states its own default.
  const int code = pe_parameter_code(p);
  return (code == Parm::False_Easting.code || code == Parm::False_Northing.code || code == Parm::Scale_Factor.code) &&
         pe_eq(pe_parameter_value(p), pe_parmlist_default_from_code(code));
}

// The values as stated, with no unit applied. Both the comparison in pe_projcs_eqnn and the
// conversion in pe_projcs_parm_array start from these.
void raw_values_(const pe_projcs_t* obj, double values[16]) {
  for (int i = 0; i < PE_PARM_MAX; ++i) values[i] = pe_parameter_value(obj->parameters[i]);
}

// Frees the parts but not the array that holds the parameters, which is either a local of the
// caller or a field of the object. After a failed read some parts are still null, so the delete
// routines are relied on to accept null.
void free_parts_(pe_geogcs_t* geogcs, pe_projection_t* projection, pe_parameter_t* parameters[16], pe_linunit_t* unit) {
  pe_geogcs_del(geogcs);
  pe_projection_del(projection);
  for (int i = 0; i < PE_PARM_MAX; ++i) pe_parameter_del(parameters[i]);
  pe_linunit_del(unit);
}

bool equal_(double a, double b) { return pe_eq(a, b) != 0; }

double slot_value_(const pe_projcs_t* obj, int slot) { return pe_parameter_value(obj->parameters[slot]); }

}  // namespace

extern "C" {

pe_projcs_t* pe_projcs_new_errext(const char* name, pe_geogcs_t* geogcs, pe_projection_t* projection,
                                  pe_parameter_t* parameters[16], pe_linunit_t* unit, pe_err_t* err) {
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // The name is checked first, so that its warning precedes the projection's.
  if (std::strlen(name) >= static_cast<size_t>(PE_NAME_LEN))
    pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, new_function_, 's', name);
  // Only the first missing part is reported: without a geographic system and without a projection
  // the error is 331.
  int failure = 0;
  if (!pe_geogcs_p(geogcs))
    failure = 331;
  else if (!pe_projection_p(projection))
    failure = 328;
  else if (parameters == nullptr)
    failure = 330;
  if (failure != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, failure, new_function_, 's', name);
    return nullptr;
  }
  // Runs after the checks above because it needs the projection's code and a parameter array. It
  // is given err to report through, so no further error is set here.
  if (!pe_projection_valid(parameters, name, pe_projection_code(projection), err)) return nullptr;
  // A scale factor of 0 maps the whole world onto the origin, and every
  // inverse divides by it.
  if (parameters[Parm::Scale_Factor.slot] != nullptr &&
      pe_parameter_value(parameters[Parm::Scale_Factor.slot]) == 0.0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, invalid_parameter_, new_function_, 's', name);
    return nullptr;
  }
  if (!pe_linunit_p(unit)) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 323, new_function_, 's', name);
    return nullptr;
  }
  // Metadata, constants and their status are not set below, so the object relies on pe_header_new
  // returning cleared memory. Allocating after the checks means that no refusal has an object to
  // undo.
  auto* obj = static_cast<pe_projcs_t*>(pe_header_new(sizeof(pe_projcs_t), projcs_mask_, name, err, new_function_));
  if (obj == nullptr) return nullptr;
  obj->geogcs = geogcs;
  obj->projection = projection;
  // The pointers are taken over, not the array, which stays the caller's and may be a local.
  for (int i = 0; i < PE_PARM_MAX; ++i) obj->parameters[i] = parameters[i];
  obj->unit = unit;
  return obj;
}

pe_projcs_t* pe_projcs_new(const char* name, pe_geogcs_t* geogcs, pe_projection_t* projection,
                           pe_parameter_t* parameters[16], pe_linunit_t* unit) {
  return pe_projcs_new_errext(name, geogcs, projection, parameters, unit, nullptr);
}

pe_projcs_t* pe_projcs_clone(const pe_projcs_t* obj) {
  if (valid_(obj) == nullptr) return nullptr;
  pe_geogcs_t* geogcs = pe_geogcs_clone(obj->geogcs);
  pe_projection_t* projection = pe_projection_clone(obj->projection);
  pe_parameter_t* parameters[PE_PARM_MAX];
  for (int i = 0; i < PE_PARM_MAX; ++i) parameters[i] = pe_parameter_clone(obj->parameters[i]);
  pe_linunit_t* unit = pe_linunit_clone(obj->unit);
  // The copied parts pass through the same checks as new ones. The error is dropped, so a refusal
  // shows only as null, and the copies still belong to this function.
  pe_projcs_t* copy = pe_projcs_new(obj->header.name, geogcs, projection, parameters, unit);
  if (copy == nullptr) {
    free_parts_(geogcs, projection, parameters, unit);
    return nullptr;
  }
  // Metadata is no constructor argument, so it is copied once the new object exists to own it.
  copy->metadata = pe_metadata_clone(obj->metadata);
  return pe_family_finish_clone_(copy, obj);
}

int pe_projcs_del(pe_projcs_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  // The object is freed last, since the steps before it read its fields and unloading also tests
  // its type.
  pe_projcs_unload_constants(obj);
  pe_metadata_del(obj->metadata);
  free_parts_(obj->geogcs, obj->projection, obj->parameters, obj->unit);
  pe_family_free_(obj);
  return 0;
}

int pe_projcs_eqnn(const pe_projcs_t* a, const pe_projcs_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  if (!pe_geogcs_eq(a->geogcs, b->geogcs) || !pe_projection_eq(a->projection, b->projection) ||
      !pe_linunit_eq(a->unit, b->unit))
    return 0;
  // Slots are compared in order, and the loop ends at the first pair that differs. An empty slot
  // on both sides is equal, and one on a single side goes to matches_absent_.
  for (int i = 0; i < PE_PARM_MAX; ++i) {
    const pe_parameter_t* pa = a->parameters[i];
    const pe_parameter_t* pb = b->parameters[i];
    const bool same = pa == nullptr && pb == nullptr   ? true
                      : pa != nullptr && pb != nullptr ? pe_parameter_eq(pa, pb) != 0
                                                       : matches_absent_(pa != nullptr ? pa : pb);
    if (same) continue;
    // The projection decides whether the two parameter sets are the same.
    const pe_prj_vector_t* row = pe_projlist_from_code(pe_projection_code(a->projection));
    if (row == nullptr || row->comp == nullptr) return 0;
    // Unconverted values can be compared because the geographic systems and linear units were
    // found equal above. The routine gets both full sets and judges them as a whole, so the
    // remaining slots need no look of their own.
    double va[PE_PARM_MAX], vb[PE_PARM_MAX];
    raw_values_(a, va);
    raw_values_(b, vb);
    return row->comp(va, vb) != 0 ? 1 : 0;
  }
  return 1;
}

int pe_projcs_eq(const pe_projcs_t* a, const pe_projcs_t* b) {
  return pe_projcs_eqnn(a, b) && pe_strcmp_ci(a->header.name, b->header.name) == 0;
}

pe_geogcs_t* pe_projcs_geogcs(const pe_projcs_t* obj) { return valid_(obj) != nullptr ? obj->geogcs : nullptr; }
pe_projection_t* pe_projcs_projection(const pe_projcs_t* obj) {
  return valid_(obj) != nullptr ? obj->projection : nullptr;
}
pe_linunit_t* pe_projcs_unit(const pe_projcs_t* obj) { return valid_(obj) != nullptr ? obj->unit : nullptr; }

void pe_projcs_parameters(const pe_projcs_t* obj, pe_parameter_t* out[16]) {
  if (out == nullptr) return;
  for (int i = 0; i < PE_PARM_MAX; ++i) out[i] = valid_(obj) != nullptr ? obj->parameters[i] : nullptr;
}

// Hands out the object's own slots rather than a copy: a pointer written through it changes the
// system, while constants already loaded stay as they were.
pe_parameter_t** pe_projcs_parameters_ptr(pe_projcs_t* obj) {
  return valid_(obj) != nullptr ? obj->parameters : nullptr;
}

pe_metadata_t* pe_projcs_metadata(const pe_projcs_t* obj) { return valid_(obj) != nullptr ? obj->metadata : nullptr; }

// The object takes over the metadata, and null removes what it had. An invalid object also gives
// null, in which case the argument is not taken over.
pe_metadata_t* pe_projcs_metadata_set(pe_projcs_t* obj, pe_metadata_t* metadata) {
  if (valid_(obj) == nullptr) return nullptr;
  // Setting the same pointer again must not free it, or the object would keep a dangling one.
  if (obj->metadata != metadata) pe_metadata_del(obj->metadata);
  obj->metadata = metadata;
  return metadata;
}

void pe_projcs_parm_array(const pe_projcs_t* obj, double values[16]) {
  raw_values_(obj, values);
  // The projection's own routine runs before any conversion, so it sees the values in the stated
  // units and whatever it writes is scaled below.
  if (pe_prj_parm_rtn parm = pe_projlist_get_parmfunc(obj->projection)) parm(obj->parameters, values);
  const double angular = pe_angunit_factor(pe_geogcs_unit(obj->geogcs));
  const double linear = pe_linunit_factor(obj->unit);
  // With degrees as the unit, -2 in slot 2 becomes about -0.0349 radians. With a linear factor of
  // 0.3048, 400000 in slot 0 becomes 121920 metres.
  for (int slot : angular_slots_) values[slot] *= angular;
  values[0] *= linear;
  values[1] *= linear;
  // Slot 15 is a length only when its parameter has the height code, so it is tested here instead
  // of being scaled every time.
  if (pe_parameter_code(obj->parameters[15]) == height_code_) values[15] *= linear;
  // Absence is judged by the slot pointer, not by the value, so a stated number is never replaced
  // by the default.
  if (obj->parameters[5] == nullptr) values[5] = 1.0;
  // Comes after the angular scaling, so the copied value is already in radians. If only slot 3 is
  // stated, as 30 degrees, and the projection's routine leaves it alone, both slots come out as
  // about 0.5236. With neither stated, slot 4 takes the value of slot 3.
  if (obj->parameters[4] == nullptr)
    values[4] = values[3];
  else if (obj->parameters[3] == nullptr)
    values[3] = values[4];
}

int pe_projcs_load_constants(pe_projcs_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  // A settled status answers at once; only a system with nothing loaded goes on to do the work.
  switch (obj->constants_status) {
    case PE_PROJCS_CONSTANTS_LOADED:
    case PE_PROJCS_CONSTANTS_NOT_NEEDED:
      return 1;
    case PE_PROJCS_CONSTANTS_FAILED:
      return 0;
    default:
      break;
  }
  const pe_prj_const_rtn routine = pe_projection_constfunc(obj->projection);
  // The projection has no constants routine, so the system counts as ready although its constants
  // pointer stays null.
  if (routine == nullptr) {
    obj->constants_status = PE_PROJCS_CONSTANTS_NOT_NEEDED;
    return 1;
  }
  pe_constants_t* constants = pe_constants_new();
  if (constants == nullptr) {
    obj->constants_status = PE_PROJCS_CONSTANTS_FAILED;
    return 0;
  }
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(obj->geogcs));
  const double f = pe_spheroid_flattening(spheroid);
  // The routine gets the axis and the squared eccentricity, e2 = (2 - f) * f. A flattening of
  // 0.00335281 gives about 0.00669438, and a sphere with f = 0 gives 0.
  const double sphere[2] = {pe_spheroid_axis(spheroid), (2.0 - f) * f};
  double values[PE_PARM_MAX];
  pe_projcs_parm_array(obj, values);
  // A negative result means failure. The constants are stored in the object only after success, so
  // a failed load leaves no half-filled set behind.
  if (routine(constants, sphere, values) < 0) {
    pe_constants_del(constants);
    obj->constants_status = PE_PROJCS_CONSTANTS_FAILED;
    return 0;
  }
  obj->constants = constants;
  obj->constants_status = PE_PROJCS_CONSTANTS_LOADED;
  return 1;
}

// Setting the status back to none is what lets pe_projcs_load_constants run again, after a failure
// too. The result is 0 in either case and tells the caller nothing.
int pe_projcs_unload_constants(pe_projcs_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  pe_constants_del(obj->constants);
  obj->constants = nullptr;
  obj->constants_status = PE_PROJCS_CONSTANTS_NONE;
  return 0;
}

// Tests for a constants object, not for readiness: a projection that needs no constants gives 0
// here even after pe_projcs_load_constants has returned 1.
int pe_projcs_isconstloaded(const pe_projcs_t* obj) {
  return valid_(obj) != nullptr && obj->constants != nullptr ? 1 : 0;
}
pe_constants_t* pe_projcs_constants(const pe_projcs_t* obj) {
  return valid_(obj) != nullptr ? obj->constants : nullptr;
}
int pe_projcs_constants_status(const pe_projcs_t* obj) { return valid_(obj) != nullptr ? obj->constants_status : 0; }

pe_projcs_t* pe_projcs_clone_alterunits(const pe_projcs_t* obj, const pe_linunit_t* linunit,
                                        const pe_angunit_t* angunit) {
  if (valid_(obj) == nullptr) return nullptr;
  const pe_angunit_t* old_angular = pe_geogcs_unit(obj->geogcs);
  const double old_lin = pe_linunit_factor(obj->unit);
  const double old_ang = pe_angunit_factor(old_angular);
  // A unit counts as changed only when its factor differs. One of equal size under another name
  // leaves the old unit in place.
  const bool lin_change = pe_linunit_p(linunit) && !equal_(pe_linunit_factor(linunit), old_lin);
  const bool ang_change = pe_angunit_p(angunit) && !equal_(pe_angunit_factor(angunit), old_ang);
  if (!lin_change && !ang_change) return pe_projcs_clone(obj);
  // A value in the new unit is the old value times old factor over new factor. From metres to a
  // unit of 0.3048 the ratio is about 3.28084, so 1000 becomes 3280.84; from degrees to grads it
  // is 10/9, so 45 becomes 50.
  const double lin_ratio = lin_change ? old_lin / pe_linunit_factor(linunit) : 1.0;
  const double ang_ratio = ang_change ? old_ang / pe_angunit_factor(angunit) : 1.0;

  pe_parameter_t* parameters[PE_PARM_MAX];
  // The scaling below works on these clones, so the source system keeps its values.
  for (int i = 0; i < PE_PARM_MAX; ++i) parameters[i] = pe_parameter_clone(obj->parameters[i]);
  for (int slot : angular_slots_)
    if (parameters[slot] != nullptr)
      pe_parameter_value_set(parameters[slot], pe_parameter_value(parameters[slot]) * ang_ratio);
  for (int slot : linear_slots_)
    if (parameters[slot] != nullptr)
      pe_parameter_value_set(parameters[slot], pe_parameter_value(parameters[slot]) * lin_ratio);

  pe_geogcs_t* geogcs;
  if (ang_change) {
    char gname[PE_NAME_LEN];
    // The geographic system is rebuilt from copies of its parts around the new unit. The prime
    // meridian is copied unscaled, as its longitude is held in degrees whatever the system's
    // angular unit.
    pe_datum_t* datum = pe_datum_clone(pe_geogcs_datum(obj->geogcs));
    pe_primem_t* primem = pe_primem_clone(pe_geogcs_primem(obj->geogcs));
    pe_angunit_t* unit = pe_angunit_clone(angunit);
    geogcs = pe_geogcs_new(pe_geogcs_name(obj->geogcs, gname), datum, primem, unit);
    // A failed constructor has not taken the three parts over, so they are freed here. The null
    // system then makes pe_projcs_new below fail as well, and free_parts_ clears up the rest.
    if (geogcs == nullptr) {
      pe_datum_del(datum);
      pe_primem_del(primem);
      pe_angunit_del(unit);
    }
  } else {
    geogcs = pe_geogcs_clone(obj->geogcs);
  }
  pe_projection_t* projection = pe_projection_clone(obj->projection);
  pe_linunit_t* unit = pe_linunit_clone(lin_change ? linunit : obj->unit);
  // The copy is built from name and parts alone; the source's metadata, authority and display name
  // are not passed on along this path.
  pe_projcs_t* copy = pe_projcs_new(obj->header.name, geogcs, projection, parameters, unit);
  if (copy == nullptr) free_parts_(geogcs, projection, parameters, unit);
  return copy;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(projcs, pe_projcs_t, projcs_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(projcs, pe_projcs_t, projcs_mask_)

int pe_projcs_to_string_auth_len(pe_projcs_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, projcs_mask_, "projcs", auth, options, size, buf)) return w.result;
  {
    // The nested geographic system gets a buffer of its own, limited to this block. Nested parts
    // are written with the writer's part_options, not with the caller's options.
    char piece[PE_BUFFER_LEN];
    pe_geogcs_to_string_auth_len(obj->geogcs, auth, w.part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  // The projection and the unit share this buffer in turn, so each text has to be added to the
  // writer before the next one overwrites it.
  char piece[PE_WKT_PIECE_LEN];
  pe_projection_to_string_auth_len(obj->projection, auth, w.part_options, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  os::write_parameters(&w, auth, obj->parameters);
  pe_linunit_to_string_auth_len(obj->unit, auth, w.part_options, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  os::write_metadata(&w, auth, obj->metadata);
  pe_family_write_clauses_(&w, obj->dispname, pe_projcs_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_projcs_t* pe_projcs_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, projcs_mask_, "projcs", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_geogcs_t* geogcs = nullptr;
  pe_projection_t* projection = nullptr;
  pe_linunit_t* unit = nullptr;
  pe_metadata_t* metadata = nullptr;
  // All parts start out null, so the cleanup at the end can run after a stop at any point and
  // frees just what was read.
  pe_parameter_t* parameters[PE_PARM_MAX] = {};
  const char* projection_written = nullptr;  // the PROJECTION element's name as read
  // The loop accepts the children in any order and skips keywords it does not know. Missing parts
  // are therefore looked for only after the loop.
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "geogcs") == 0) {
      stop = pe_family_read_child_(&r, child, &geogcs, 406, pe_geogcs_from_tokens);
    } else if (pe_strcmp_ci(keyword, "projection") == 0) {
      // The token after the keyword is the projection's name only if it lies one level deeper; for
      // an empty element or at the end of the list, nothing is noted. The text is borrowed from
      // the tokens and is used further down to recognise an OGC method.
      if (child + 1 < tokens->count && tokens->tokens[child + 1].level == tokens->tokens[child].level + 1)
        projection_written = tokens->tokens[child + 1].text;
      stop = pe_family_read_child_(&r, child, &projection, 414, pe_projection_from_tokens);
    } else if (pe_strcmp_ci(keyword, "linunit") == 0 || pe_strcmp_ci(keyword, "unit") == 0) {
      stop = pe_family_read_child_(&r, child, &unit, 409, pe_linunit_from_tokens);
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = pe_family_read_child_(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else if (pe_strcmp_ci(keyword, "parameter") == 0) {
      stop = os::read_parameter(&r, child, parameters, PE_PARM_PROJCS);
    } else {
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  if (!r.failed) {
    // The three tests are independent, so a clause lacking several parts raises an error for each.
    if (geogcs == nullptr) pe_wkt_reader_error(&r, 433);
    if (projection == nullptr) pe_wkt_reader_error(&r, 441);
    if (unit == nullptr) pe_wkt_reader_error(&r, 438);
  }
  // An OGC method's parameters into the engine projection's.
  if (!r.failed &&
      !pe_ogc_wkt1_read_projcs(projection_written, geogcs, &projection, parameters, r.name, r.function, err))
    pe_wkt_reader_fail(&r);
  pe_projcs_t* obj = nullptr;
  if (!r.failed) {
    char engine[PE_NAME_LEN];
    char original[PE_NAME_LEN];
    const char* name = pe_wkt_reader_names(&r, engine, original);
    // The projection may have been exchanged by the OGC step above, which gets its address, so the
    // local is read only now. On success the object owns the parts, and the return below has to
    // come before the cleanup.
    obj = pe_projcs_new_errext(name, geogcs, projection, parameters, unit, err);
    if (obj != nullptr) {
      os::finish_read(&r, &clauses, obj, original);
      // The constructor does not take metadata, so it stays with this function until it is stored
      // here; on the failure path it is freed separately.
      obj->metadata = metadata;
      return obj;
    }
  }
  // Failures during reading and a refusal by the constructor both end here, with the parts still
  // owned by this function.
  free_parts_(geogcs, projection, parameters, unit);
  pe_metadata_del(metadata);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(projcs, pe_projcs_t)

pe_projcs_t* pe_projcs_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  auto* obj =
      static_cast<pe_projcs_t*>(pe_wkt_from_string(projcs_mask_, "projcs", text, auth, err, projcs_from_tokens_rtn_));
  if (obj == nullptr) return nullptr;
  // The British national grid is published with its scale factor cut to
  // nine decimals; the exact value is 0.9996012717.
  char gname[PE_NAME_LEN], pname[PE_NAME_LEN];
  // Name, geographic system, projection, units and origin all have to agree, so a system that only
  // shares the name keeps its stated scale. The unit tests give the plain numbers their meaning:
  // -2 and 49 are degrees, 400000 and -100000 metres. Slot 5 is tested for null before its value
  // is read. No constants have been loaded yet, so the value can be set in place without
  // unloading.
  if (pe_strcmp_ci(obj->header.name, "British_National_Grid") == 0 && obj->parameters[5] != nullptr &&
      equal_(slot_value_(obj, 5), 0.999601272) &&
      std::strcmp(pe_geogcs_name(obj->geogcs, gname), "GCS_OSGB_1936") == 0 &&
      std::strcmp(pe_projection_name(obj->projection, pname), "Transverse_Mercator") == 0 &&
      equal_(pe_linunit_factor(obj->unit), 1.0) &&
      equal_(pe_angunit_factor(pe_geogcs_unit(obj->geogcs)), Common::radians_per_degree) &&
      equal_(slot_value_(obj, 2), -2.0) && equal_(slot_value_(obj, 6), 49.0) && equal_(slot_value_(obj, 0), 400000.0) &&
      equal_(slot_value_(obj, 1), -100000.0))
    pe_parameter_value_set(obj->parameters[5], 0.9996012717);
  return obj;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
