/*
 * Implements transformations from one vertical coordinate system to another: an optional
 * horizontal system, a source, a target, a method and its parameters, plus constants the method
 * may need. Construction from parts, clones or tokens meets in pe_verttran_new_errext, which takes
 * ownership only on success. The constants are loaded separately, by a routine taken from the
 * method, and the status field remembers the outcome, failure included, so that later calls answer
 * from it until an unload resets it. Unloading also goes through the method, so it has to happen
 * before the method is deleted.
 */
#include "projection/objects/verttran.h"

#include <cmath>
#include <cstring>

#include "projection/geodesy/extents.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/vtmethod.h"
#include "projection/tables/name_tables.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_verttran_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_metadata_t* metadata;    // owned, may be null
  void* coordsys;             // owned, may be null: the horizontal CS
  pe_vertcs_t* vertcs1;       // owned: the source
  pe_vertcs_t* vertcs2;       // owned: the target
  pe_vtmethod_t* vtmethod;    // owned
  // Owned, entries may be null. Slot 12 gives the interpolation type by its value and slot 15 the
  // dataset by its name.
  pe_parameter_t* parameters[PE_PARM_MAX];
  // Set just when constants_status says loaded; an unload resets both together.
  pe_constants_t* constants;  // owned once loaded
  // Decides whether a load call runs the method's routine at all, so it must not be changed apart
  // from the constants pointer.
  int32_t constants_status;
};

}  // extern "C"

namespace {

namespace os = Object_support;
constexpr int kVerttran_mask_ = PE_TYPE_VERTTRAN;
constexpr char kNew_function_[] = "pe_verttran_new_errext";
constexpr int kInterpolation_slot_ = 12;
constexpr int kDataset_slot_ = 15;

const pe_verttran_t* valid_(const pe_verttran_t* v) { return pe_header_p(v, kVerttran_mask_) ? v : nullptr; }

// Used by the destructor and by the failure paths, where parts may still be null. Metadata and
// constants are not among the parts and are released separately.
void verttran_free_parts_(void* coordsys, pe_vertcs_t* vertcs1, pe_vertcs_t* vertcs2, pe_vtmethod_t* vtmethod,
                          pe_parameter_t* parameters[16]) {
  pe_coordsys_del(coordsys);
  pe_vertcs_del(vertcs1);
  pe_vertcs_del(vertcs2);
  pe_vtmethod_del(vtmethod);
  for (int i = 0; i < PE_PARM_MAX; ++i) pe_parameter_del(parameters[i]);
}

// The interpolation type as the routines take it: truncated towards zero,
// held to the int range (the value comes from text).
int interpolation_(const pe_parameter_t* p) {
  // An absent parameter counts as type 0.
  if (p == nullptr) return 0;
  const double v = std::trunc(pe_parameter_value(p));
  // The range is tested before the cast, since converting an out-of-range double to int is
  // undefined. The negated comparison also catches NaN, which v != v then turns into 0. The
  // minimum is written as a difference because 2147483648 does not fit an int. So -2.9 gives -2,
  // and 1e12 ends at 2147483647 in the next line.
  if (!(v > -2147483648.0)) return v != v ? 0 : -2147483647 - 1;
  if (!(v < 2147483647.0)) return 2147483647;
  return static_cast<int>(v);
}

}  // namespace

extern "C" {

pe_verttran_t* pe_verttran_new_errext(const char* name, void* coordsys, pe_vertcs_t* vertcs1, pe_vertcs_t* vertcs2,
                                      pe_vtmethod_t* vtmethod, pe_parameter_t* parameters[16], pe_err_t* err) {
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // The terminator needs a place too, so a name of PE_NAME_LEN - 1 characters still fits and one
  // more draws the warning.
  if (std::strlen(name) >= static_cast<size_t>(PE_NAME_LEN))
    pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_ARGUMENT, 354, kNew_function_, 's', name);
  char cut[PE_NAME_LEN];
  // The object gets the cut name, while the error messages below use the full one.
  pe_strncpy(cut, name, sizeof cut);
  // The first failing check decides the code. A null horizontal system passes, as it is optional,
  // but a non-null pointer must be a real one.
  const int failure = coordsys != nullptr && !pe_coordsys_p(coordsys) ? 338
                      : !pe_vertcs_p(vertcs1)                         ? 341
                      : !pe_vertcs_p(vertcs2)                         ? 342
                      : parameters == nullptr                         ? 330
                      : !pe_vtmethod_p(vtmethod)                      ? 343
                                                                      : 0;
  if (failure != 0) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, failure, kNew_function_, 's', name);
    return nullptr;
  }
  // The kind is a set of type bits, and sharing one bit with the system is enough. Zero means the
  // method asks for no particular kind, and a transformation without a horizontal system is not
  // tested.
  const int kind = pe_vtmethod_coordsys_type(vtmethod);
  if (kind != 0 && coordsys != nullptr && (kind & pe_coordsys_type(coordsys)) == 0) {
    pe_err_fmt(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 312, kNew_function_, "%s: %s should be %s", name,
               pe_type_to_name(pe_coordsys_type(coordsys)), pe_type_to_name(kind));
    return nullptr;
  }
  // This check comes after the null test on the array, because it is handed the parameters. As
  // with the checks above, a failure leaves all parts with the caller.
  if (!pe_vtmethod_valid(parameters, name, pe_vtmethod_code(vtmethod), err)) return nullptr;
  auto* v =
      static_cast<pe_verttran_t*>(pe_header_new(sizeof(pe_verttran_t), kVerttran_mask_, cut, err, kNew_function_));
  if (v == nullptr) return nullptr;
  // Ownership passes here, and nothing after this point can fail.
  v->coordsys = coordsys;
  v->vertcs1 = vertcs1;
  v->vertcs2 = vertcs2;
  v->vtmethod = vtmethod;
  for (int i = 0; i < PE_PARM_MAX; ++i) v->parameters[i] = parameters[i];
  return v;
}

pe_verttran_t* pe_verttran_new(const char* name, void* coordsys, pe_vertcs_t* vertcs1, pe_vertcs_t* vertcs2,
                               pe_vtmethod_t* vtmethod, pe_parameter_t* parameters[16]) {
  return pe_verttran_new_errext(name, coordsys, vertcs1, vertcs2, vtmethod, parameters, nullptr);
}

pe_verttran_t* pe_verttran_clone(const pe_verttran_t* vt) {
  if (valid_(vt) == nullptr) return nullptr;
  // The parts are cloned because each transformation deletes its own. The constants and their
  // status are not copied here, so the clone has to load its own.
  void* coordsys = pe_coordsys_clone(vt->coordsys);
  pe_vertcs_t* vertcs1 = pe_vertcs_clone(vt->vertcs1);
  pe_vertcs_t* vertcs2 = pe_vertcs_clone(vt->vertcs2);
  pe_vtmethod_t* vtmethod = pe_vtmethod_clone(vt->vtmethod);
  pe_parameter_t* parameters[PE_PARM_MAX];
  for (int i = 0; i < PE_PARM_MAX; ++i) parameters[i] = pe_parameter_clone(vt->parameters[i]);
  pe_verttran_t* copy = pe_verttran_new(vt->header.name, coordsys, vertcs1, vertcs2, vtmethod, parameters);
  if (copy == nullptr) {
    // The refused clones still belong to this function, and no one else holds a pointer to them.
    verttran_free_parts_(coordsys, vertcs1, vertcs2, vtmethod, parameters);
    return nullptr;
  }
  copy->metadata = pe_metadata_clone(vt->metadata);
  return pe_family_finish_clone_(copy, vt);
}

int pe_verttran_del(pe_verttran_t* vt) {
  if (valid_(vt) == nullptr) return 0;
  // Must come first: the unload asks vt->vtmethod for its release function, and the method is
  // deleted two steps further on.
  pe_verttran_unload_constants(vt);
  pe_metadata_del(vt->metadata);
  verttran_free_parts_(vt->coordsys, vt->vertcs1, vt->vertcs2, vt->vtmethod, vt->parameters);
  pe_family_free_(vt);
  return 0;
}

int pe_verttran_eq(const pe_verttran_t* a, const pe_verttran_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  for (int i = 0; i < PE_PARM_MAX; ++i) {
    const pe_parameter_t *pa = a->parameters[i], *pb = b->parameters[i];
    // Slots are compared by position; two empty ones match, while one empty and one filled do not.
    if (pa == nullptr && pb == nullptr) continue;
    if (pa == nullptr || pb == nullptr || !pe_parameter_eq(pa, pb)) return 0;
  }
  // The comparison is skipped just when both lack a horizontal system. Loaded constants play no
  // part in equality.
  if (a->coordsys != nullptr || b->coordsys != nullptr) {
    if (!pe_coordsys_eq(a->coordsys, b->coordsys)) return 0;
  }
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && pe_vertcs_eq(a->vertcs1, b->vertcs1) &&
         pe_vertcs_eq(a->vertcs2, b->vertcs2) && pe_vtmethod_eq(a->vtmethod, b->vtmethod);
}

void* pe_verttran_coordsys(const pe_verttran_t* vt) { return valid_(vt) != nullptr ? vt->coordsys : nullptr; }
pe_vertcs_t* pe_verttran_vertcs1(const pe_verttran_t* vt) { return valid_(vt) != nullptr ? vt->vertcs1 : nullptr; }
pe_vertcs_t* pe_verttran_vertcs2(const pe_verttran_t* vt) { return valid_(vt) != nullptr ? vt->vertcs2 : nullptr; }
pe_vtmethod_t* pe_verttran_vtmethod(const pe_verttran_t* vt) { return valid_(vt) != nullptr ? vt->vtmethod : nullptr; }
pe_metadata_t* pe_verttran_metadata(const pe_verttran_t* vt) { return valid_(vt) != nullptr ? vt->metadata : nullptr; }

pe_metadata_t* pe_verttran_metadata_set(pe_verttran_t* vt, pe_metadata_t* metadata) {
  if (valid_(vt) == nullptr) return nullptr;
  // Storing the pointer that is already there must not free it. The old metadata is deleted
  // otherwise, so pointers borrowed earlier become invalid.
  if (vt->metadata != metadata) pe_metadata_del(vt->metadata);
  vt->metadata = metadata;
  return metadata;
}

pe_parameter_t** pe_verttran_parameters_ptr(pe_verttran_t* vt) {
  // The caller gets the live array, and whatever stands in it at deletion time is freed with the
  // transformation.
  return valid_(vt) != nullptr ? vt->parameters : nullptr;
}

void pe_verttran_parameters(const pe_verttran_t* vt, pe_parameter_t* array[16]) {
  if (array == nullptr) return;
  for (int i = 0; i < PE_PARM_MAX; ++i) array[i] = valid_(vt) != nullptr ? vt->parameters[i] : nullptr;
}

pe_constants_t* pe_verttran_constants(const pe_verttran_t* vt) {
  return valid_(vt) != nullptr ? vt->constants : nullptr;
}
// Gives 0 when the method needs no constants, even though loading then succeeds; use the status to
// tell that case from a failure.
int pe_verttran_isconstloaded(const pe_verttran_t* vt) {
  return valid_(vt) != nullptr && vt->constants != nullptr ? 1 : 0;
}
int pe_verttran_constants_status(const pe_verttran_t* vt) { return valid_(vt) != nullptr ? vt->constants_status : 0; }

// Returns 1 when the transformation can go ahead, with constants loaded or none needed, and 0
// otherwise.
int pe_verttran_load_constants_with_extent(pe_verttran_t* vt, int load_flag, const pe_gcs_extent_t* extent) {
  if (valid_(vt) == nullptr) return 0;
  switch (vt->constants_status) {
    case PE_VERTTRAN_CONSTANTS_LOADED:
    // Once loaded, a call with a different flag or extent does not load again; unload first to
    // make new values count.
    case PE_VERTTRAN_CONSTANTS_NOT_NEEDED:
      return 1;
    case PE_VERTTRAN_CONSTANTS_NO_MEMORY:
    case -2:
      return 0;  // no new attempt until an unload
    default:
      break;
  }
  const pe_vtm_const_rtn routine = pe_vtmethod_constfunc(vt->vtmethod);
  // A method without a routine is a success, remembered so that the lookup is not repeated.
  if (routine == nullptr) {
    vt->constants_status = PE_VERTTRAN_CONSTANTS_NOT_NEEDED;
    return 1;
  }
  pe_constants_t* constants = pe_constants_new();
  if (constants == nullptr) {
    vt->constants_status = PE_VERTTRAN_CONSTANTS_NO_MEMORY;
    return 0;
  }
  // Starts as an empty text so that the routine gets a terminated string whatever the slot holds.
  char dataset[PE_NAME_LEN] = "";
  pe_parameter_name(vt->parameters[kDataset_slot_], dataset);
  const int result =
      routine(constants, dataset, interpolation_(vt->parameters[kInterpolation_slot_]), load_flag, extent);
  // Stored before the test so that a failure is remembered too; otherwise each later call could
  // repeat a costly attempt.
  vt->constants_status = result;
  if (result != PE_VERTTRAN_CONSTANTS_LOADED) {
    // A container from a failed load is never attached, so vt->constants stays null.
    pe_constants_del(constants);
    return 0;
  }
  vt->constants = constants;
  return 1;
}

int pe_verttran_load_constants(pe_verttran_t* vt, int load_flag) {
  return pe_verttran_load_constants_with_extent(vt, load_flag, nullptr);
}

int pe_verttran_unload_constants(pe_verttran_t* vt) {
  if (valid_(vt) == nullptr) return 0;
  // Only a loaded container has anything for the method to release.
  if (vt->constants != nullptr) {
    // The method releases its data while the container still exists; the container itself is
    // deleted right after.
    if (pe_mth_unload_rtn unload = pe_vtmethod_unloadfunc(vt->vtmethod)) unload(vt->constants);
  }
  pe_constants_del(vt->constants);
  vt->constants = nullptr;
  // Reset even if nothing was loaded, which is what allows a new attempt after a remembered
  // failure.
  vt->constants_status = PE_VERTTRAN_CONSTANTS_NONE;
  return 0;
}

int pe_verttran_usable(const pe_verttran_t* vt) {
  if (valid_(vt) == nullptr) return 0;
  const pe_mth_usable_rtn usable = pe_vtmethlist_get_usablefunc(vt->vtmethod);
  // A method without a check counts as usable. The check sees the parameters alone, so constants
  // need not be loaded first.
  return usable != nullptr ? usable(vt->parameters) : 1;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(verttran, pe_verttran_t, kVerttran_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(verttran, pe_verttran_t, kVerttran_mask_)

int pe_verttran_to_string_auth_len(pe_verttran_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kVerttran_mask_, "verttran", auth, options, size, buf)) return w.result;
  {
    // One buffer serves the coordinate systems in turn; each text is added to the writer before
    // the next one overwrites it.
    char piece[PE_BUFFER_LEN];
    if (obj->coordsys != nullptr) {
      pe_coordsys_to_string_auth_len(obj->coordsys, auth, w.part_options, sizeof piece, piece);
      pe_wkt_writer_add(&w, piece);
    }
    // The source must be written before the target: both use the same keyword, and the reader
    // tells them apart by order.
    pe_vertcs_to_string_auth_len(obj->vertcs1, auth, w.part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
    pe_vertcs_to_string_auth_len(obj->vertcs2, auth, w.part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  char piece[PE_WKT_PIECE_LEN];
  pe_vtmethod_to_string_auth_len(obj->vtmethod, auth, w.part_options, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  os::write_parameters(&w, auth, obj->parameters);
  os::write_metadata(&w, auth, obj->metadata);
  pe_family_write_clauses_(&w, obj->dispname, pe_verttran_authority(obj));
  return pe_wkt_writer_end(&w);
}

// Parts are gathered in local variables and belong to this function until the constructor
// succeeds.
pe_verttran_t* pe_verttran_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                       pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kVerttran_mask_, "verttran", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_metadata_t* metadata = nullptr;
  void* coordsys = nullptr;
  pe_vertcs_t* vertcs1 = nullptr;
  pe_vertcs_t* vertcs2 = nullptr;
  pe_vtmethod_t* vtmethod = nullptr;
  pe_parameter_t* parameters[PE_PARM_MAX] = {};
  // Keeps a read that was stopped apart from one that saw every child, so that missing parts are
  // reported just in the second case.
  bool to_the_end = true;
  // Without an error record a part clause that cannot be read leaves its
  // place for a later one of its kind; a failing AUTHORITY, DISPNAME or
  // PARAMETER clause, a duplicate or a refused parameter fail the read.
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "geogcs") == 0 || pe_strcmp_ci(keyword, "projcs") == 0) {
      stop = os::read_coordsys(&r, child, &coordsys);
    } else if (pe_strcmp_ci(keyword, "vertcs") == 0) {
      // The first VERTCS that can be read becomes the source and the next one the target. If the
      // first is passed over as unreadable, the source is still null and the following clause
      // takes its place.
      pe_vertcs_t** slot = vertcs1 == nullptr ? &vertcs1 : &vertcs2;
      stop = os::read_part_leniently(&r, child, slot, 418, pe_vertcs_from_tokens);
    } else if (pe_strcmp_ci(keyword, "vtmethod") == 0) {
      stop = os::read_part_leniently(&r, child, &vtmethod, 417, pe_vtmethod_from_tokens);
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = os::read_part_leniently(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else if (pe_strcmp_ci(keyword, "parameter") == 0) {
      stop = os::read_parameter(&r, child, parameters, PE_PARM_VERTTRAN);
    } else {
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) {
      to_the_end = false;
      break;
    }
  }
  if (to_the_end) {
    // The checks are independent, so a text lacking several parts gets an error for each of them.
    if (vertcs1 == nullptr) pe_wkt_reader_error(&r, 443);
    if (vertcs2 == nullptr) pe_wkt_reader_error(&r, 444);
    if (vtmethod == nullptr) pe_wkt_reader_error(&r, 445);
  }
  if (!r.failed) {
    char engine[PE_NAME_LEN];
    char original[PE_NAME_LEN];
    const char* name = pe_wkt_reader_names(&r, engine, original);
    if (pe_verttran_t* obj = pe_verttran_new_errext(name, coordsys, vertcs1, vertcs2, vtmethod, parameters, err)) {
      os::finish_read(&r, &clauses, obj, original);
      // Attached after construction because the constructor takes no metadata; from here the
      // object owns it.
      obj->metadata = metadata;
      return obj;
    }
  }
  // Both a failed read and a refusal by the constructor end here, and in neither case has anyone
  // else taken the parts.
  verttran_free_parts_(coordsys, vertcs1, vertcs2, vtmethod, parameters);
  pe_metadata_del(metadata);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(verttran, pe_verttran_t)
PELLTIDE_PE_DEFINE_TEXT_READER(verttran, pe_verttran_t, kVerttran_mask_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
