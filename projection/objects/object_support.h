#pragma once
// Internal: the steps the object types of this directory share beyond the
// family members of object_family_impl.h: completing a read, and the defaults and validation
// of a method's 16 parameter entries through its registry row.

#include "projection/core/methlist.h"
#include "projection/core/parmlist.h"
#include "projection/core/projlist.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object_family_impl.h"
#include "projection/objects/ogc_wkt1.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Object_support {

// A made object read from text: name as read, status "string", and the
// authority and display name read. Null stays null.
template <typename Record>
Record* finish_read(pe_wkt_reader_t* r, Pe_common_clauses_* clauses, Record* obj, const char* original) {
  if (obj == nullptr) return nullptr;
  pe_wkt_reader_finish(r, obj, original);
  clauses->attach(obj);
  return obj;
}

// Reads AUTHORITY and DISPNAME children and skips any other; false when a
// child failed.
inline bool read_common_children(pe_wkt_reader_t* r, Pe_common_clauses_* clauses) {
  for (int child; (child = pe_wkt_reader_next_child(r)) >= 0;) {
    int stop = 0;
    if (!clauses->read(r, child, &stop)) pe_wkt_reader_skip(r, child);
    if (stop) break;
  }
  return r->failed == 0;
}

// Reads the child into *slot like pe_family_read_child_, except that without
// an error record a child that cannot be read leaves the place open for a
// later clause of its kind instead of failing the read. 1 when reading must
// stop.
template <class Part>
int read_part_leniently(pe_wkt_reader_t* r, int child, Part** slot, int duplicate_error,
                        Part* (*from_tokens)(const pe_wkt_token_rec*, const char*, int, int*, pe_err_t*)) {
  if (*slot != nullptr) {
    const int stop = pe_wkt_reader_error(r, duplicate_error);
    pe_wkt_reader_skip(r, child);
    return stop;
  }
  int next = child + 1;
  *slot = from_tokens(r->tokens, r->auth, child, &next, r->err);
  const int stop = *slot == nullptr && r->err != nullptr ? pe_wkt_reader_fail(r) : 0;
  pe_wkt_reader_continue(r, next);
  return stop;
}

// Reads a PARAMETER child into its table slot of `parameters`, refusing a
// name the table lacks (423), one whose types lack `type` (424) and a taken
// slot (411), each as "%s: %s" with the object's and the parameter's names.
// 1 when reading must stop.
inline int read_parameter(pe_wkt_reader_t* r, int child, pe_parameter_t* parameters[16], int type) {
  pe_parameter_t* p = nullptr;
  int stop = pe_family_read_child_(r, child, &p, 411, pe_parameter_from_tokens);
  if (p == nullptr) return stop;
  char pname[PE_NAME_LEN];
  pe_parameter_name(p, pname);
  const pe_parmlist_t* row = pe_parmlist_from_name(pname);
  // An OGC parameter the engine has under a name of its own takes that name.
  const char* own = row == nullptr ? pe_ogc_wkt1_parameter_name(pname) : nullptr;
  if (own != nullptr && (row = pe_parmlist_from_name(own)) != nullptr) {
    pe_parameter_name_set(p, own);
    pe_parmlist_set_code(p);
  }
  const int problem = row == nullptr                      ? 423
                      : (row->types & type) == 0          ? 424
                      : parameters[row->index] != nullptr ? 411
                                                          : 0;
  if (problem == 0) {
    parameters[row->index] = p;
    return stop;
  }
  pe_err_fmt(r->err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, problem, r->function, "%s: %s", r->name, pname);
  pe_parameter_del(p);
  return pe_wkt_reader_fail(r);
}

// Reads a GEOGCS or PROJCS child (the keyword says which) into the one
// coordinate-system place of an object, leniently as read_part_leniently;
// a second one of either kind is error 404.
inline int read_coordsys(pe_wkt_reader_t* r, int child, void** slot) {
  struct Readers {
    static void* geogcs(const pe_wkt_token_rec* t, const char* auth, int start, int* next, pe_err_t* err) {
      return pe_geogcs_from_tokens(t, auth, start, next, err);
    }
    static void* projcs(const pe_wkt_token_rec* t, const char* auth, int start, int* next, pe_err_t* err) {
      return pe_projcs_from_tokens(t, auth, start, next, err);
    }
  };
  const bool projected = pe_strcmp_ci(r->tokens->tokens[child].text, "projcs") == 0;
  return read_part_leniently(r, child, slot, 404, projected ? Readers::projcs : Readers::geogcs);
}

// Appends a PARAMETER clause for each filled slot, in slot order.
inline void write_parameters(pe_wkt_writer_t* w, const char* auth, pe_parameter_t* const parameters[16]) {
  char piece[PE_WKT_PIECE_LEN];
  for (int i = 0; i < 16; ++i) {
    if (parameters[i] == nullptr) continue;
    pe_parameter_to_string_auth_len(parameters[i], auth, w->part_options, sizeof piece, piece);
    pe_wkt_writer_add(w, piece);
  }
}

// Appends the METADATA clause unless there is none or the options leave it out.
inline void write_metadata(pe_wkt_writer_t* w, const char* auth, pe_metadata_t* metadata) {
  if (!w->want_metadata || metadata == nullptr) return;
  char piece[PE_WKT_PIECE_LEN];
  pe_metadata_to_string_auth_len(metadata, auth, w->part_options, sizeof piece, piece);
  pe_wkt_writer_add(w, piece);
}

// Validation of a method's 16 parameter entries through its registry row:
// a null array is error 330, a code of 0 or below needs no check, a code
// without a row is error unknown_number; otherwise the row's validation
// routine decides (a row without one, whose method is not implemented yet,
// accepts everything).
// The valid routine of a registry row, by the name its record gives it.
inline pe_prj_valid_rtn valid_routine(const pe_prj_vector_t* row) { return row->valid; }
inline pe_mth_valid_rtn valid_routine(const pe_mth_vector_t* row) { return row->validfunc; }
inline pe_mth_valid_rtn valid_routine(const pe_vtm_vector_t* row) { return row->validfunc; }

template <typename Lookup>
int validate(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err, const char* function,
             int unknown_number, Lookup lookup) {
  if (name == nullptr) name = "";
  if (parameters == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 330, function, 's', name);
    return 0;
  }
  if (code <= 0) return 1;
  const auto* row = lookup(code);
  if (row == nullptr) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, unknown_number, function, 's', name);
    return 0;
  }
  const auto routine = valid_routine(row);
  return routine != nullptr ? routine(parameters, name, err) : 1;
}

// A method's defaults: the 16 slots emptied, then filled by the registry's
// defaults routine when there is one; the count it made.
template <typename Method, typename Getter>
int defaults(const Method* method, pe_parameter_t* parameters[16], Getter getter) {
  if (method == nullptr || parameters == nullptr) return 0;
  for (int i = 0; i < 16; ++i) parameters[i] = nullptr;
  auto routine = getter(method);
  return routine != nullptr ? routine(parameters) : 0;
}

}  // namespace Object_support
}  // namespace Projection
}  // namespace Kaldo_pelltide
