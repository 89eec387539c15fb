/*
 * Builds, copies, compares, frees, writes and reads datum transformations, and manages the
 * constants their method may need. Construction checks the parts and lets the method validate the
 * parameter slots before anything is allocated; ownership passes only on success, so the clone and
 * the token reader free their parts when it fails. Constants are loaded separately, and
 * constants_status remembers the outcome so that repeated calls return early. Unloading resets
 * that state and must happen while the method is still alive, which sets the order in
 * pe_geogtran_del.
 */
#include "projection/objects/geogtran.h"

#include <cstring>
#include <initializer_list>

#include "projection/core/methlist.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogtran_t {
  pe_header_t header;
  pe_authority_t* authority;                // owned, may be null
  pe_dispname_t* dispname;                  // owned, may be null
  pe_metadata_t* metadata;                  // owned, may be null
  pe_geogcs_t* geogcs1;                     // owned, always a geographic system
  pe_geogcs_t* geogcs2;                     // owned, always a geographic system
  pe_method_t* method;                      // owned, always a method
  pe_parameter_t* parameters[PE_PARM_MAX];  // slot i: the parameter of table slot i
  pe_constants_t* constants;                // owned; present exactly when the state is 1
  // Together with `constants` this forms one state: the pointer is stored only when the method's
  // routine returned 1, and pe_geogtran_unload_constants clears both. Code that changes one has to
  // change the other.
  int32_t constants_status;
};

}  // extern "C"

namespace {

namespace os = Object_support;
constexpr int kGeogtran_mask_ = PE_TYPE_GEOGTRAN;
constexpr char kGeogtran_new_function_[] = "pe_geogtran_new_errext";

const pe_geogtran_t* valid_(const pe_geogtran_t* obj) { return pe_header_p(obj, kGeogtran_mask_) ? obj : nullptr; }

// Shared by deletion and by the failure paths of the clone and the reader, where parts and slots
// may still be null. It frees the slots' parameters but not the array, which belongs to the object
// or to the caller's stack.
void geogtran_free_parts_(pe_geogcs_t* geogcs1, pe_geogcs_t* geogcs2, pe_method_t* method,
                          pe_parameter_t* parameters[16]) {
  pe_geogcs_del(geogcs1);
  pe_geogcs_del(geogcs2);
  pe_method_del(method);
  for (int i = 0; i < PE_PARM_MAX; ++i) pe_parameter_del(parameters[i]);
}

}  // namespace

extern "C" {

pe_geogtran_t* pe_geogtran_new_errext(const char* name, pe_geogcs_t* geogcs1, pe_geogcs_t* geogcs2, pe_method_t* method,
                                      pe_parameter_t* parameters[16], pe_err_t* err) {
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // A name of PE_NAME_LEN characters leaves no room for the terminator, hence >=. This is only a
  // warning, and construction goes on.
  if (std::strlen(name) >= static_cast<size_t>(PE_NAME_LEN))
    pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, kGeogtran_new_function_, 's', name);
  int failure = 0;
  // The chain stops at the first bad part, so a call with neither system reports 332 and never
  // 333.
  if (!pe_geogcs_p(geogcs1))
    failure = 332;
  else if (!pe_geogcs_p(geogcs2))
    failure = 333;
  else if (!pe_method_p(method))
    failure = 335;
  else if (parameters == nullptr)
    failure = 330;
  if (failure != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, failure, kGeogtran_new_function_, 's', name);
    return nullptr;
  }
  // The method judges the whole slot array before allocation, so a refusal here leaves nothing to
  // undo and the caller still owns every part.
  if (!pe_method_valid(parameters, name, pe_method_code(method), err)) return nullptr;
  auto* obj = static_cast<pe_geogtran_t*>(
      pe_header_new(sizeof(pe_geogtran_t), kGeogtran_mask_, name, err, kGeogtran_new_function_));
  if (obj == nullptr) return nullptr;
  obj->geogcs1 = geogcs1;
  obj->geogcs2 = geogcs2;
  obj->method = method;
  // Only the pointers are copied. The caller's array may therefore be a local one, as in the clone
  // and the reader, but the parameters in it now belong to the object.
  for (int i = 0; i < PE_PARM_MAX; ++i) obj->parameters[i] = parameters[i];
  return obj;
}

pe_geogtran_t* pe_geogtran_new(const char* name, pe_geogcs_t* geogcs1, pe_geogcs_t* geogcs2, pe_method_t* method,
                               pe_parameter_t* parameters[16]) {
  return pe_geogtran_new_errext(name, geogcs1, geogcs2, method, parameters, nullptr);
}

// Loaded constants are not copied: the clone starts in state 0 and loads its own, so the two
// objects never free the same container.
pe_geogtran_t* pe_geogtran_clone(const pe_geogtran_t* obj) {
  if (valid_(obj) == nullptr) return nullptr;
  pe_geogcs_t* geogcs1 = pe_geogcs_clone(obj->geogcs1);
  pe_geogcs_t* geogcs2 = pe_geogcs_clone(obj->geogcs2);
  pe_method_t* method = pe_method_clone(obj->method);
  pe_parameter_t* parameters[PE_PARM_MAX];
  for (int i = 0; i < PE_PARM_MAX; ++i) parameters[i] = pe_parameter_clone(obj->parameters[i]);
  // The copies go through the full constructor, method validation included. No error record is
  // passed, so a failure shows only as null.
  pe_geogtran_t* copy = pe_geogtran_new(obj->header.name, geogcs1, geogcs2, method, parameters);
  if (copy == nullptr) {
    geogtran_free_parts_(geogcs1, geogcs2, method, parameters);
    return nullptr;
  }
  copy->metadata = pe_metadata_clone(obj->metadata);
  return pe_family_finish_clone_(copy, obj);
}

int pe_geogtran_del(pe_geogtran_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  // Must come first: unloading asks obj->method for its unload routine, and geogtran_free_parts_
  // frees that method.
  pe_geogtran_unload_constants(obj);
  pe_metadata_del(obj->metadata);
  geogtran_free_parts_(obj->geogcs1, obj->geogcs2, obj->method, obj->parameters);
  pe_family_free_(obj);
  return 0;
}

int pe_geogtran_eq(const pe_geogtran_t* a, const pe_geogtran_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  for (int i = 0; i < PE_PARM_MAX; ++i) {
    const pe_parameter_t* pa = a->parameters[i];
    const pe_parameter_t* pb = b->parameters[i];
    if (pa == nullptr && pb == nullptr) continue;
    // A parameter on one side only makes the objects unequal: slot 3 filled in `a` and empty in
    // `b` gives 0 before names or systems are looked at.
    if (pa == nullptr || pb == nullptr || !pe_parameter_eq(pa, pb)) return 0;
  }
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && pe_geogcs_eq(a->geogcs1, b->geogcs1) &&
                 pe_geogcs_eq(a->geogcs2, b->geogcs2) && pe_method_eq(a->method, b->method)
             ? 1
             : 0;
}

pe_geogcs_t* pe_geogtran_geogcs1(const pe_geogtran_t* obj) { return valid_(obj) ? obj->geogcs1 : nullptr; }
pe_geogcs_t* pe_geogtran_geogcs2(const pe_geogtran_t* obj) { return valid_(obj) ? obj->geogcs2 : nullptr; }
pe_method_t* pe_geogtran_method(const pe_geogtran_t* obj) { return valid_(obj) ? obj->method : nullptr; }
// Changes made through this pointer are not validated again, and pe_geogtran_del frees whatever
// the slots then hold. Loaded constants do not follow a change of slot 15 until they are unloaded
// and loaded again.
pe_parameter_t** pe_geogtran_parameters_ptr(pe_geogtran_t* obj) { return valid_(obj) ? obj->parameters : nullptr; }

void pe_geogtran_parameters(const pe_geogtran_t* obj, pe_parameter_t* out[16]) {
  if (out == nullptr) return;
  // The copied pointers are borrowed; the parameters remain the object's.
  for (int i = 0; i < PE_PARM_MAX; ++i) out[i] = valid_(obj) != nullptr ? obj->parameters[i] : nullptr;
}

pe_metadata_t* pe_geogtran_metadata(const pe_geogtran_t* obj) { return valid_(obj) ? obj->metadata : nullptr; }

pe_metadata_t* pe_geogtran_metadata_set(pe_geogtran_t* obj, pe_metadata_t* metadata) {
  if (valid_(obj) == nullptr) return nullptr;
  // The pointer already held is kept, not freed. When obj is invalid, the caller still owns
  // `metadata`.
  if (obj->metadata != metadata) pe_metadata_del(obj->metadata);
  obj->metadata = metadata;
  return metadata;
}

// A result of 0 is ambiguous: it stands for a transformation with nothing loaded yet and also for
// a pointer that is no transformation.
int pe_geogtran_constants_status(const pe_geogtran_t* obj) { return valid_(obj) ? obj->constants_status : 0; }
int pe_geogtran_isconstloaded(const pe_geogtran_t* obj) { return valid_(obj) && obj->constants != nullptr ? 1 : 0; }
pe_constants_t* pe_geogtran_constants(const pe_geogtran_t* obj) { return valid_(obj) ? obj->constants : nullptr; }

// `mode` and `extent` count only in the call that does the loading. Once the state is 1, a call
// with another extent returns 1 at once and the first container stays; unload first to load with
// other limits.
int pe_geogtran_load_constants_with_extent(pe_geogtran_t* obj, int mode, const pe_gcs_extent_t* extent) {
  if (valid_(obj) == nullptr) return 0;
  switch (obj->constants_status) {
    case 1:
    case 2:
      return 1;
    case -1:
    case -2:
      return 0;
    // State 0 reaches this point, and so does any code not listed above. If the routine returned
    // -3, this call would give 0 and the next one would try again, whereas -1 and -2 are not
    // retried.
    default:
      break;
  }
  const pe_mth_const_rtn routine = pe_method_constfunc(obj->method);
  if (routine == nullptr) {
    // A method without a constants routine counts as success. State 2 records that, so later calls
    // skip the lookup, while `constants` stays null.
    obj->constants_status = 2;
    return 1;
  }
  char dataset[PE_NAME_LEN];
  // Slot 15 supplies the dataset through its parameter's name, not its value.
  pe_parameter_name(obj->parameters[15], dataset);
  pe_constants_t* constants = pe_constants_new();
  if (constants == nullptr) {
    obj->constants_status = -1;
    return 0;
  }
  obj->constants_status = routine(constants, dataset, mode, extent);
  // Whatever the routine returned is already kept as the state; any result but 1 discards the
  // container, so `constants` stays null.
  if (obj->constants_status != 1) {
    pe_constants_del(constants);
    return 0;
  }
  obj->constants = constants;
  return 1;
}

int pe_geogtran_load_constants(pe_geogtran_t* obj) { return pe_geogtran_load_constants_with_extent(obj, 1, nullptr); }

int pe_geogtran_unload_constants(pe_geogtran_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  // Only a loaded container has anything for the method to release.
  if (obj->constants != nullptr) {
    // The method's routine runs before pe_constants_del because it works on the container that
    // call frees.
    if (pe_mth_unload_rtn unload = pe_method_unloadfunc(obj->method)) unload(obj->constants);
  }
  pe_constants_del(obj->constants);
  obj->constants = nullptr;
  // Back to 0 even after a failure, which is how a state of -1 or -2 is cleared for another
  // attempt. Unloading twice is harmless, since the second call finds a null container.
  obj->constants_status = 0;
  return 0;
}

// Looks at the parameter slots alone; constants are neither loaded nor needed for the answer.
int pe_geogtran_usable(pe_geogtran_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  const pe_mth_usable_rtn usable = pe_methlist_get_usablefunc(obj->method);
  return usable != nullptr ? usable(obj->parameters) : 1;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(geogtran, pe_geogtran_t, kGeogtran_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(geogtran, pe_geogtran_t, kGeogtran_mask_)

int pe_geogtran_to_string_auth_len(pe_geogtran_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kGeogtran_mask_, "geogtran", auth, options, size, buf)) return w.result;
  {
    // A system's text contains its datum, prime meridian and unit, so it gets the larger buffer.
    // The inner block ends that buffer's scope before the smaller `piece` is declared.
    char piece[PE_BUFFER_LEN];
    // The source must be written before the target: the clauses carry no role, and the reader
    // assigns them by position.
    for (pe_geogcs_t* gcs : {obj->geogcs1, obj->geogcs2}) {
      pe_geogcs_to_string_auth_len(gcs, auth, w.part_options, sizeof piece, piece);
      pe_wkt_writer_add(&w, piece);
    }
  }
  char piece[PE_WKT_PIECE_LEN];
  pe_method_to_string_auth_len(obj->method, auth, w.part_options, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  os::write_parameters(&w, auth, obj->parameters);
  os::write_metadata(&w, auth, obj->metadata);
  pe_family_write_clauses_(&w, obj->dispname, pe_geogtran_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_geogtran_t* pe_geogtran_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kGeogtran_mask_, "geogtran", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_metadata_t* metadata = nullptr;
  pe_geogcs_t* geogcs1 = nullptr;
  pe_geogcs_t* geogcs2 = nullptr;
  pe_method_t* method = nullptr;
  // Zeroed at the start because the cleanup walks every slot, including those for which no
  // PARAMETER clause was read.
  pe_parameter_t* parameters[PE_PARM_MAX] = {};
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "geogcs") == 0) {
      // The first system still missing decides the slot. If, without an error record, the first of
      // two GEOGCS clauses is unreadable, geogcs1 stays null, the second clause fills it, and the
      // read then fails with 435 for the missing target.
      pe_geogcs_t** slot = geogcs1 == nullptr ? &geogcs1 : &geogcs2;
      stop = os::read_part_leniently(&r, child, slot, 406, pe_geogcs_from_tokens);
    } else if (pe_strcmp_ci(keyword, "method") == 0) {
      stop = os::read_part_leniently(&r, child, &method, 410, pe_method_from_tokens);
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = os::read_part_leniently(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else if (pe_strcmp_ci(keyword, "parameter") == 0) {
      stop = os::read_parameter(&r, child, parameters, PE_PARM_GEOGTRAN);
    } else {
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  // Missing parts are reported only when the clauses themselves raised no error, because a loop
  // that stopped early leaves parts unread that the text may well contain.
  if (!r.failed) {
    if (geogcs1 == nullptr) pe_wkt_reader_error(&r, 434);
    if (geogcs2 == nullptr) pe_wkt_reader_error(&r, 435);
    if (method == nullptr) pe_wkt_reader_error(&r, 439);
  }
  if (!r.failed) {
    char engine[PE_NAME_LEN];
    char original[PE_NAME_LEN];
    const char* name = pe_wkt_reader_names(&r, engine, original);
    // On success the object owns the parts and the function returns at once, so the cleanup below
    // is reached only by failures and never frees parts in use.
    if (pe_geogtran_t* obj = pe_geogtran_new_errext(name, geogcs1, geogcs2, method, parameters, err)) {
      os::finish_read(&r, &clauses, obj, original);
      obj->metadata = metadata;
      return obj;
    }
  }
  geogtran_free_parts_(geogcs1, geogcs2, method, parameters);
  // Metadata is freed separately because it is no constructor argument and reaches the object only
  // by the assignment above.
  pe_metadata_del(metadata);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(geogtran, pe_geogtran_t)
PELLTIDE_PE_DEFINE_TEXT_READER(geogtran, pe_geogtran_t, kGeogtran_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
