/*
 * Implements vertical datums, vertical coordinate systems and a layer that lets callers handle a
 * geodetic or a vertical datum through one void pointer. That layer finds the family from the
 * object's type and forwards the call through dispatch_. A coordinate system comes from ready
 * parts, from clones or from parsed tokens, and these ways meet in pe_vertcs_new_errext, which
 * takes the parts over only when it succeeds. When it fails, copy_ and the token reader still own
 * what they gathered and free it. Writing goes the other way: the parts are turned into text one
 * after another and added to a writer in a fixed order.
 */
#include "projection/objects/vertcs.h"

#include <cctype>

#include "projection/core/xml_entry.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/datum.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object_support.h"
#include "projection/objects/parameter.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// A vertical datum has no numbers of its own, so two of them are compared by name alone.
struct pe_vdatum_t {
  // The header comes first because pe_header_new and pe_header_p work on the bare object pointer.
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
};

struct pe_vertcs_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_metadata_t* metadata;    // owned, may be null
  // Kept as a void pointer because two unrelated struct types can stand here; go through the
  // pe_hvdatum functions or the checked casts below, never a plain cast.
  void* hvdatum;              // owned: a datum or a vertical datum
  // Owned, and an entry may be null. The place in the array carries meaning: slot 0 holds the
  // shift and slot 1 the direction.
  pe_parameter_t* parameters[PE_PARM_MAX];
  pe_linunit_t* unit;  // owned
};

}  // extern "C"

namespace {

namespace os = Object_support;
constexpr int kVdatum_ = PE_TYPE_VDATUM;
constexpr int kVertcs_ = PE_TYPE_VERTCS;
// The shift is a length in the system's unit, so copy_ rescales this slot when the unit changes.
// The direction in slot 1 is copied as it is.
constexpr int kShift_slot_ = 0;
constexpr int kDirection_slot_ = 1;

// These casts look at the type in the header and give null for an object of another type, so a
// null result doubles as the answer "not of this family".
const pe_vdatum_t* vdatum_(const void* h) {
  return pe_header_p(h, kVdatum_) ? static_cast<const pe_vdatum_t*>(h) : nullptr;
}
const pe_datum_t* datum_(const void* h) { return pe_datum_p(h) ? static_cast<const pe_datum_t*>(h) : nullptr; }
pe_vdatum_t* vdatum_(void* h) { return const_cast<pe_vdatum_t*>(vdatum_(static_cast<const void*>(h))); }
pe_datum_t* datum_(void* h) { return const_cast<pe_datum_t*>(datum_(static_cast<const void*>(h))); }
const pe_vertcs_t* valid_(const pe_vertcs_t* v) { return pe_header_p(v, kVertcs_) ? v : nullptr; }

// The operation of the handle's family, or the neutral result.
template <class R, class D, class V>
R dispatch_(const void* h, R neutral, D on_datum, V on_vdatum) {
  // The const is cast away so that one template serves both reading functions such as
  // pe_hvdatum_dispname and changing ones such as pe_hvdatum_del. An operation passed in from a
  // function that takes a const handle must therefore not modify the object.
  if (datum_(h) != nullptr) return on_datum(const_cast<pe_datum_t*>(datum_(h)));
  if (vdatum_(h) != nullptr) return on_vdatum(const_cast<pe_vdatum_t*>(vdatum_(h)));
  return neutral;
}

// Shared by the destructor and by the failure paths, where some parts may still be null. It frees
// the parts but not the array, which may sit on the caller's stack.
void vertcs_free_parts_(void* hvdatum, pe_parameter_t* parameters[16], pe_linunit_t* unit) {
  pe_hvdatum_del(hvdatum);
  // The bound written in a parameter declaration is not checked by the language, so a caller must
  // really supply PE_PARM_MAX slots.
  for (int i = 0; i < PE_PARM_MAX; ++i) pe_parameter_del(parameters[i]);
  pe_linunit_del(unit);
}

// The child reader stores into a void pointer for both kinds of datum and needs a function
// returning that type. A pointer to pe_datum_from_tokens has another function type, hence these
// two thin wrappers.
void* datum_from_tokens_(const pe_wkt_token_rec* t, const char* auth, int start, int* next, pe_err_t* err) {
  return pe_datum_from_tokens(t, auth, start, next, err);
}
void* vdatum_from_tokens_(const pe_wkt_token_rec* t, const char* auth, int start, int* next, pe_err_t* err) {
  return pe_vdatum_from_tokens(t, auth, start, next, err);
}

}  // namespace

extern "C" {

// --- Vertical datums -------------------------------------------------------

pe_vdatum_t* pe_vdatum_new_errext(const char* name, pe_err_t* err) {
  constexpr const char* function = "pe_vdatum_new_errext";
  pe_err_clear(err);
  // The empty string replaces a null name before pe_header_new sees it, so one path serves both
  // cases.
  if (name == nullptr || *name == '\0') {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 321, function, 's', "");
    name = "";
  }
  // The name error stays in the record; the datum is made all the same.
  return static_cast<pe_vdatum_t*>(pe_header_new(sizeof(pe_vdatum_t), kVdatum_, name, err, function));
}

pe_vdatum_t* pe_vdatum_new(const char* name) { return pe_vdatum_new_errext(name, nullptr); }

pe_vdatum_t* pe_vdatum_clone(const pe_vdatum_t* vd) {
  // The check must come before the name is read, since the pointer may be null or lead to another
  // kind of object.
  if (vdatum_(vd) == nullptr) return nullptr;
  // The constructor receives just the name; whatever else the source carries is left to the shared
  // finishing step.
  return pe_family_finish_clone_(pe_vdatum_new(vd->header.name), vd);
}

int pe_vdatum_del(pe_vdatum_t* vd) {
  // An object of another type is left alone, and the result is 0 either way, so the return value
  // does not tell whether anything was freed.
  if (vdatum_(static_cast<void*>(vd)) != nullptr) pe_family_free_(vd);
  return 0;
}

int pe_vdatum_eq(const pe_vdatum_t* a, const pe_vdatum_t* b) {
  return vdatum_(a) != nullptr && vdatum_(b) != nullptr && pe_strcmp_ci(a->header.name, b->header.name) == 0;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(vdatum, pe_vdatum_t, kVdatum_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(vdatum, pe_vdatum_t, kVdatum_)

int pe_vdatum_to_string_auth_len(pe_vdatum_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  // When the start is refused, the value to return already stands in w.result and the writer must
  // not be used further.
  if (!pe_wkt_writer_begin(&w, obj, kVdatum_, "vdatum", auth, options, size, buf)) return w.result;
  pe_family_write_clauses_(&w, obj->dispname, pe_vdatum_authority(obj));
  return pe_wkt_writer_end(&w);
}

// The spelling has to be known before the reader starts, because pe_wkt_reader_begin is given one
// keyword to expect. The null and range tests protect the token lookup; if they fail, the usual
// keyword is passed and the bad input is left to the reader.
pe_vdatum_t* pe_vdatum_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  // VERT_DATUM is the other spelling of the keyword.
  const bool other = tokens != nullptr && start >= 0 && start < tokens->count &&
                     pe_strcmp_ci(tokens->tokens[start].text, "vert_datum") == 0;
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kVdatum_, other ? "vert_datum" : "vdatum", tokens, auth, start, next, err))
    return nullptr;
  Pe_common_clauses_ clauses;
  // A vertical datum has no parts of its own to read, so the shared clauses are all that is looked
  // for among its children.
  if (!os::read_common_children(&r, &clauses)) return nullptr;
  char engine[PE_NAME_LEN];
  char original[PE_NAME_LEN];
  // Two forms of the name come back: the returned one names the object, while the original one is
  // handed to finish_read.
  const char* name = pe_wkt_reader_names(&r, engine, original);
  return os::finish_read(&r, &clauses, pe_vdatum_new_errext(name, err), original);
}

// The string reader is written out below, not generated as for vertcs, because two keywords have
// to be accepted.
PELLTIDE_PE_DEFINE_TEXT_FORMS(vdatum, pe_vdatum_t)

pe_vdatum_t* pe_vdatum_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  return static_cast<pe_vdatum_t*>(
      pe_wkt_from_string_either(kVdatum_, "vdatum", "vert_datum", text, auth, err, vdatum_from_tokens_rtn_));
}

// --- Datum handles ---------------------------------------------------------

int pe_hvdatum_p(const void* h) { return datum_(h) != nullptr || vdatum_(h) != nullptr ? 1 : 0; }
// PE_TYPE_HVDATUM is the mask of both families, 0x20 | 0x40 = 0x60, so one header call serves
// either kind once the handle has been checked.
int pe_hvdatum_type(const void* h) { return pe_hvdatum_p(h) ? pe_header_type(h, PE_TYPE_HVDATUM) : 0; }
int pe_hvdatum_code(const void* h) { return pe_hvdatum_p(h) ? pe_header_code(h, PE_TYPE_HVDATUM) : -1; }
int pe_hvdatum_dbid(const void* h) { return pe_hvdatum_p(h) ? pe_header_dbid(h, PE_TYPE_HVDATUM) : -1; }
int pe_hvdatum_status(const void* h) { return pe_hvdatum_p(h) ? pe_header_status(h, PE_TYPE_HVDATUM) : 0; }
char* pe_hvdatum_name(const void* h, char* buf) { return pe_header_name(h, PE_TYPE_HVDATUM, buf); }

void* pe_hvdatum_clone(const void* h) {
  // The result type is spelled out because the two lambdas must both yield void*, and a null
  // neutral value could not tell the template which pointer type is meant.
  return dispatch_<void*>(
      h, nullptr, [](pe_datum_t* d) -> void* { return pe_datum_clone(d); },
      [](pe_vdatum_t* v) -> void* { return pe_vdatum_clone(v); });
}

// Zero is both the neutral value and what pe_vdatum_del returns, so deleting something that is not
// a datum handle quietly does nothing.
int pe_hvdatum_del(void* h) { return dispatch_<int>(h, 0, pe_datum_del, pe_vdatum_del); }

pe_authority_t* pe_hvdatum_authority(void* h) {
  return dispatch_<pe_authority_t*>(h, nullptr, pe_datum_authority, pe_vdatum_authority);
}

pe_authority_t* pe_hvdatum_authority_set(void* h, pe_authority_t* authority) {
  return dispatch_<pe_authority_t*>(
      h, nullptr, [&](pe_datum_t* d) { return pe_datum_authority_set(d, authority); },
      [&](pe_vdatum_t* v) { return pe_vdatum_authority_set(v, authority); });
}

pe_dispname_t* pe_hvdatum_dispname(const void* h) {
  return dispatch_<pe_dispname_t*>(h, nullptr, pe_datum_dispname, pe_vdatum_dispname);
}

pe_dispname_t* pe_hvdatum_dispname_set(void* h, pe_dispname_t* dispname) {
  return dispatch_<pe_dispname_t*>(
      h, nullptr, [&](pe_datum_t* d) { return pe_datum_dispname_set(d, dispname); },
      [&](pe_vdatum_t* v) { return pe_vdatum_dispname_set(v, dispname); });
}

pe_uchar* pe_hvdatum_uname(const void* h, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  // Emptied before the dispatch, so a handle of neither family gives back the caller's buffer
  // holding an empty text, and null is returned for it only if the buffer itself is null.
  ubuf[0] = 0;
  return dispatch_<pe_uchar*>(
      h, ubuf, [&](pe_datum_t* d) { return pe_datum_uname(d, ubuf); },
      [&](pe_vdatum_t* v) { return pe_vdatum_uname(v, ubuf); });
}

pe_uchar* pe_hvdatum_uname_ext(const void* h, int mode, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  ubuf[0] = 0;
  return dispatch_<pe_uchar*>(
      h, ubuf, [&](pe_datum_t* d) { return pe_datum_uname_ext(d, mode, ubuf); },
      [&](pe_vdatum_t* v) { return pe_vdatum_uname_ext(v, mode, ubuf); });
}

int pe_hvdatum_uname_set(void* h, const pe_uchar* utext) {
  return dispatch_<int>(
      h, 0, [&](pe_datum_t* d) { return pe_datum_uname_set(d, utext); },
      [&](pe_vdatum_t* v) { return pe_vdatum_uname_set(v, utext); });
}

int pe_hvdatum_eq(const void* a, const void* b) {
  // If b belongs to the other family, its cast gives null, so a mixed pair is never compared as if
  // both had the same layout.
  if (datum_(a) != nullptr) return pe_datum_eq(datum_(a), datum_(b));
  return pe_vdatum_eq(vdatum_(a), vdatum_(b));
}

int pe_hvdatum_to_string_auth_len(void* h, const char* auth, int options, int size, char* buf) {
  if (buf == nullptr) return -1;
  // With size 0 there is no room even for the terminator, so the buffer is left untouched.
  if (size != 0) buf[0] = '\0';
  return dispatch_<int>(
      h, -1, [&](pe_datum_t* d) { return pe_datum_to_string_auth_len(d, auth, options, size, buf); },
      [&](pe_vdatum_t* v) { return pe_vdatum_to_string_auth_len(v, auth, options, size, buf); });
}

int pe_hvdatum_to_string_len(void* h, int options, int size, char* buf) {
  return pe_hvdatum_to_string_auth_len(h, nullptr, options, size, buf);
}
// No size is asked for, so the caller's buffer must hold PE_BUFFER_LEN characters. The length or
// error result is dropped; a failure shows just in the text.
char* pe_hvdatum_to_string_auth_ext(void* h, const char* auth, int options, char* buf) {
  pe_hvdatum_to_string_auth_len(h, auth, options, PE_BUFFER_LEN, buf);
  return buf;
}
char* pe_hvdatum_to_string_ext(void* h, int options, char* buf) {
  return pe_hvdatum_to_string_auth_ext(h, nullptr, options, buf);
}
char* pe_hvdatum_to_string_auth(void* h, const char* auth, char* buf) {
  return pe_hvdatum_to_string_auth_ext(h, auth, 0, buf);
}
char* pe_hvdatum_to_string(void* h, char* buf) { return pe_hvdatum_to_string_auth_ext(h, nullptr, 0, buf); }

void* pe_hvdatum_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  // Cleared before the dispatch so that the blank text error below is not mixed with something
  // left from an earlier call.
  pe_err_clear(err);
  const char* start = text;
  while (start != nullptr && std::isspace(static_cast<unsigned char>(*start))) ++start;
  // A null text skips the loop and ends here too, so null, empty and all-blank texts give the same
  // error. The cast in the loop is needed because isspace is undefined for negative char values.
  if (start == nullptr || *start == '\0') {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 456, "pe_hvdatum_from_string_errext");
    return nullptr;
  }
  // The XML test comes ahead of the keyword search, because XML text could contain the word vdatum
  // as well.
  if (*start == '<') return pe_xml_buf_to_object(PE_TYPE_HVDATUM, start, auth, err);
  if (pe_strstr_ci(start, "vdatum") != nullptr) return pe_vdatum_from_string_auth_errext(start, auth, err);
  return pe_datum_from_string_auth_errext(start, auth, err);
}

void* pe_hvdatum_from_string_errext(const char* text, pe_err_t* err) {
  return pe_hvdatum_from_string_auth_errext(text, nullptr, err);
}
void* pe_hvdatum_from_string_auth(const char* text, const char* auth) {
  return pe_hvdatum_from_string_auth_errext(text, auth, nullptr);
}
void* pe_hvdatum_from_string(const char* text) { return pe_hvdatum_from_string_auth_errext(text, nullptr, nullptr); }

// --- Vertical coordinate systems -------------------------------------------

pe_vertcs_t* pe_vertcs_new_errext(const char* name, void* hvdatum, pe_parameter_t* parameters[16], pe_linunit_t* unit,
                                  pe_err_t* err) {
  constexpr const char* function = "pe_vertcs_new_errext";
  pe_err_clear(err);
  // Unlike in pe_vdatum_new_errext, a null name is not an error here; it just becomes empty.
  if (name == nullptr) name = "";
  // The first failing check decides the code: a bad datum handle together with null parameters
  // gives 337, not 330. The entries of the parameter array are not examined.
  const int failure = !pe_hvdatum_p(hvdatum) ? 337 : parameters == nullptr ? 330 : !pe_linunit_p(unit) ? 323 : 0;
  if (failure != 0) {
    // Nothing has been stored yet, so after a null result the caller still owns every part and has
    // to free it.
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, failure, function, 's', name);
    return nullptr;
  }
  auto* v = static_cast<pe_vertcs_t*>(pe_header_new(sizeof(pe_vertcs_t), kVertcs_, name, err, function));
  if (v == nullptr) return nullptr;
  // Ownership passes from here on, and no later step can fail, so there is never a half-built
  // system holding parts the caller would also free.
  v->hvdatum = hvdatum;
  for (int i = 0; i < PE_PARM_MAX; ++i) v->parameters[i] = parameters[i];
  v->unit = unit;
  return v;
}

pe_vertcs_t* pe_vertcs_new(const char* name, void* hvdatum, pe_parameter_t* parameters[16], pe_linunit_t* unit) {
  return pe_vertcs_new_errext(name, hvdatum, parameters, unit, nullptr);
}

namespace {

// A copy made of copies of the parts, with the shift scaled by ratio.
pe_vertcs_t* copy_(const pe_vertcs_t* vcs, const pe_linunit_t* unit, double ratio) {
  // Each part is cloned, because the new system will delete its parts and must not share them with
  // the source.
  void* hvdatum = pe_hvdatum_clone(vcs->hvdatum);
  pe_parameter_t* parameters[PE_PARM_MAX];
  for (int i = 0; i < PE_PARM_MAX; ++i) parameters[i] = pe_parameter_clone(vcs->parameters[i]);
  // The value is changed in the clone, so the source keeps its own shift. A ratio of 1 skips the
  // rewrite and leaves the value exactly as cloned.
  if (parameters[kShift_slot_] != nullptr && ratio != 1)
    pe_parameter_value_set(parameters[kShift_slot_], pe_parameter_value(parameters[kShift_slot_]) * ratio);
  pe_linunit_t* copy_unit = pe_linunit_clone(unit);
  // Clones are not checked one by one: a datum or unit that could not be cloned is caught by the
  // constructor's own checks.
  pe_vertcs_t* copy = pe_vertcs_new(vcs->header.name, hvdatum, parameters, copy_unit);
  if (copy == nullptr) vertcs_free_parts_(hvdatum, parameters, copy_unit);
  return copy;
}

}  // namespace

pe_vertcs_t* pe_vertcs_clone(const pe_vertcs_t* vcs) {
  if (valid_(vcs) == nullptr) return nullptr;
  // The ratio 1 keeps the shift, since the unit stays the same.
  pe_vertcs_t* copy = copy_(vcs, vcs->unit, 1);
  if (copy == nullptr) return nullptr;
  // copy_ leaves metadata out, because the copy in another unit must not carry it; the plain clone
  // adds it here.
  copy->metadata = pe_metadata_clone(vcs->metadata);
  return pe_family_finish_clone_(copy, vcs);
}

pe_vertcs_t* pe_vertcs_clone_alterunits(const pe_vertcs_t* vcs, const pe_linunit_t* unit) {
  if (valid_(vcs) == nullptr) return nullptr;
  if (!pe_linunit_p(unit)) return pe_vertcs_clone(vcs);
  const double old_factor = pe_linunit_factor(vcs->unit), new_factor = pe_linunit_factor(unit);
  if (pe_eq(old_factor, new_factor)) return pe_vertcs_clone(vcs);
  // The factors tell how long one unit is, so old over new keeps the same physical shift. From a
  // factor of 1 to one of 0.3048, a shift of 10 becomes 10 * 1 / 0.3048, about 32.81. The copy is
  // returned without the finishing step the plain clone gets.
  return copy_(vcs, unit, old_factor / new_factor);
}

int pe_vertcs_del(pe_vertcs_t* vcs) {
  if (valid_(vcs) == nullptr) return 0;
  // The parts go before the object, since their pointers are read from it.
  pe_metadata_del(vcs->metadata);
  vertcs_free_parts_(vcs->hvdatum, vcs->parameters, vcs->unit);
  pe_family_free_(vcs);
  return 0;
}

int pe_vertcs_eq(const pe_vertcs_t* a, const pe_vertcs_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  for (int i = 0; i < PE_PARM_MAX; ++i) {
    const pe_parameter_t *pa = a->parameters[i], *pb = b->parameters[i];
    // Two empty slots match, but an empty one against a filled one does not. The same parameter in
    // a different slot also makes the systems unequal.
    if (pa == nullptr && pb == nullptr) continue;
    if (pa == nullptr || pb == nullptr || !pe_parameter_eq(pa, pb)) return 0;
  }
  return pe_strcmp_ci(a->header.name, b->header.name) == 0 && pe_hvdatum_eq(a->hvdatum, b->hvdatum) &&
         pe_linunit_eq(a->unit, b->unit);
}

void* pe_vertcs_hvdatum(const pe_vertcs_t* vcs) { return valid_(vcs) != nullptr ? vcs->hvdatum : nullptr; }
pe_linunit_t* pe_vertcs_unit(const pe_vertcs_t* vcs) { return valid_(vcs) != nullptr ? vcs->unit : nullptr; }
// This is the live array, not a copy: an entry stored through it will be deleted with the system,
// and an entry replaced through it is no longer freed by anyone here.
pe_parameter_t** pe_vertcs_parameters_ptr(pe_vertcs_t* vcs) {
  return valid_(vcs) != nullptr ? vcs->parameters : nullptr;
}

void pe_vertcs_parameters(const pe_vertcs_t* vcs, pe_parameter_t* out[16]) {
  if (out == nullptr) return;
  for (int i = 0; i < PE_PARM_MAX; ++i) out[i] = valid_(vcs) != nullptr ? vcs->parameters[i] : nullptr;
}

int pe_vertcs_model(const pe_vertcs_t* vcs) {
  if (valid_(vcs) == nullptr) return -1;
  // Tells the two kinds of datum apart for callers that hold just the system.
  return vdatum_(vcs->hvdatum) != nullptr ? 1 : datum_(vcs->hvdatum) != nullptr ? 2 : -1;
}

pe_metadata_t* pe_vertcs_metadata(const pe_vertcs_t* vcs) { return valid_(vcs) != nullptr ? vcs->metadata : nullptr; }

pe_metadata_t* pe_vertcs_metadata_set(pe_vertcs_t* vcs, pe_metadata_t* metadata) {
  if (valid_(vcs) == nullptr) return nullptr;
  // Setting the same pointer again must not free it, or the system would keep a dangling one.
  // Passing null removes the metadata.
  if (vcs->metadata != metadata) pe_metadata_del(vcs->metadata);
  vcs->metadata = metadata;
  return metadata;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(vertcs, pe_vertcs_t, kVertcs_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(vertcs, pe_vertcs_t, kVertcs_)

int pe_vertcs_to_string_auth_len(pe_vertcs_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  // Nested parts are written with w.part_options and not with the caller's options, and without a
  // separate keyword check here.
  if (!pe_wkt_writer_begin(&w, obj, kVertcs_, "vertcs", auth, options, size, buf)) return w.result;
  {
    // The datum gets a buffer of PE_BUFFER_LEN in a block of its own, so it is gone before the
    // next piece is declared.
    char piece[PE_BUFFER_LEN];
    pe_hvdatum_to_string_auth_len(obj->hvdatum, auth, w.part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  char piece[PE_WKT_PIECE_LEN];
  os::write_parameters(&w, auth, obj->parameters);
  pe_linunit_to_string_auth_len(obj->unit, auth, w.part_options, sizeof piece, piece);
  pe_wkt_writer_add(&w, piece);
  os::write_metadata(&w, auth, obj->metadata);
  pe_family_write_clauses_(&w, obj->dispname, pe_vertcs_authority(obj));
  return pe_wkt_writer_end(&w);
}

// Children may come in any order. What is read stays in local variables, owned by this function
// until the constructor accepts it, so each failure leads to the one cleanup at the end.
pe_vertcs_t* pe_vertcs_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                   pe_err_t* err) {
  pe_wkt_reader_t r;
  if (!pe_wkt_reader_begin(&r, kVertcs_, "vertcs", tokens, auth, start, next, err)) return nullptr;
  Pe_common_clauses_ clauses;
  pe_metadata_t* metadata = nullptr;
  void* hvdatum = nullptr;
  pe_linunit_t* unit = nullptr;
  // The nulls matter: they mark free slots, and the cleanup deletes the whole array even if
  // reading stops at once.
  pe_parameter_t* parameters[PE_PARM_MAX] = {};
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "datum") == 0) {
      // Both kinds of datum fill the same variable, so a system ends up with one datum whichever
      // keyword was used.
      stop = pe_family_read_child_(&r, child, &hvdatum, 408, datum_from_tokens_);
    } else if (pe_strcmp_ci(keyword, "vdatum") == 0 || pe_strcmp_ci(keyword, "vert_datum") == 0) {
      stop = pe_family_read_child_(&r, child, &hvdatum, 408, vdatum_from_tokens_);
    } else if (pe_strcmp_ci(keyword, "linunit") == 0 || pe_strcmp_ci(keyword, "unit") == 0) {
      stop = pe_family_read_child_(&r, child, &unit, 409, pe_linunit_from_tokens);
    } else if (pe_strcmp_ci(keyword, "parameter") == 0) {
      stop = os::read_parameter(&r, child, parameters, PE_PARM_VERTCS);
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = pe_family_read_child_(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else {
      // An unknown child does not fail the read; it is passed over and the loop goes on with the
      // next one.
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  // Missing parts are reported just when reading itself went well, so an earlier error is not
  // followed by complaints that merely result from it. If both are missing, both are reported.
  if (!r.failed) {
    if (hvdatum == nullptr) pe_wkt_reader_error(&r, 437);
    if (unit == nullptr) pe_wkt_reader_error(&r, 438);
  }
  // The flag is tested again because the checks above may have set it.
  if (!r.failed) {
    // Missing parameters are only warned of; the constructor clears them.
    if (parameters[kShift_slot_] == nullptr)
      pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_WKT, 447, r.function, 's', r.name);
    if (parameters[kDirection_slot_] == nullptr)
      pe_err_arg(err, PE_ERR_WARNING, PE_ERR_CLASS_WKT, 432, r.function, 's', r.name);
    char engine[PE_NAME_LEN];
    char original[PE_NAME_LEN];
    const char* name = pe_wkt_reader_names(&r, engine, original);
    if (pe_vertcs_t* obj = pe_vertcs_new_errext(name, hvdatum, parameters, unit, err)) {
      os::finish_read(&r, &clauses, obj, original);
      // The constructor takes no metadata, so it is attached once the object exists. After that
      // the locals are no longer owned here, and returning at once keeps the cleanup from running
      // on them.
      obj->metadata = metadata;
      return obj;
    }
  }
  // Reached when reading failed or the constructor refused; in both cases the parts still belong
  // to this function.
  vertcs_free_parts_(hvdatum, parameters, unit);
  pe_metadata_del(metadata);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(vertcs, pe_vertcs_t)
PELLTIDE_PE_DEFINE_TEXT_READER(vertcs, pe_vertcs_t, kVertcs_)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
