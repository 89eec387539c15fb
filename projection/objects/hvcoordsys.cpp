/*
 * Joins a horizontal and a vertical coordinate system into one owning object, where one of the two
 * may be missing. pe_hvcoordsys_new_extended_errext enforces that rule for every way of making
 * one, and takes the parts over only on success. Text has two forms: a keyword element holding the
 * parts, and a bare form that is just the parts' own texts. The writer picks the bare form when
 * the object has nothing else to say, and the string reader picks it when neither compound keyword
 * occurs in the text.
 */
#include "projection/objects/hvcoordsys.h"

#include <cctype>

#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/objects/object_support.h"
#include "projection/objects/vertcs.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_hvcoordsys_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  pe_metadata_t* metadata;    // owned, may be null
  // Untyped because it holds either of two kinds; it is handled through the pe_coordsys functions,
  // which accept both.
  void* coordsys;             // owned, may be null: a geographic or projected CS
  pe_vertcs_t* vertcs;        // owned, may be null; never both null
};

}  // extern "C"

namespace {

namespace os = Object_support;
constexpr int kHvcoordsys_mask_ = PE_TYPE_HVCOORDSYS;

// Type test used before a field is read; the result is null for anything without this type's mask.
const pe_hvcoordsys_t* valid_(const pe_hvcoordsys_t* obj) {
  return pe_header_p(obj, kHvcoordsys_mask_) ? obj : nullptr;
}

// Frees a pair that belongs together, whether it sits in an object being deleted or was never
// taken over. Either pointer may be null.
void hvcoordsys_free_parts_(void* coordsys, pe_vertcs_t* vertcs) {
  pe_coordsys_del(coordsys);
  pe_vertcs_del(vertcs);
}

// The bare form: the parts alone, as if each stood alone. They are not
// laid out themselves: the joined text is laid out once.
int write_bare_(pe_hvcoordsys_t* obj, const char* auth, int options, int size, char* buf) {
  pe_wkt_writer_t w;
  // Uses start and finish where the element form uses begin and end, because no keyword or name
  // surrounds the parts.
  if (!pe_wkt_writer_start(&w, obj, kHvcoordsys_mask_, auth, options, size, buf)) return w.result;
  const int part_options = options & ~PE_WKTOPT_EXPAND_MASK;
  char piece[PE_BUFFER_LEN];
  // One buffer serves both parts in turn: each text is added to the writer before the next one
  // overwrites it. The horizontal part comes first.
  if (obj->coordsys != nullptr) {
    pe_coordsys_to_string_auth_len(obj->coordsys, auth, part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  if (obj->vertcs != nullptr) {
    pe_vertcs_to_string_auth_len(obj->vertcs, auth, part_options, sizeof piece, piece);
    pe_wkt_writer_add(&w, piece);
  }
  return pe_wkt_writer_finish(&w);
}

// One part of a bare text, read from the first place its keyword occurs.
// The record is the caller's, or a local one without it, so that a keyword
// that starts no element of its kind (error 466) tells an absent part from
// one that cannot be read.
struct Bare_part_ {
  void* obj = nullptr;
  bool refused = false;  // present, but not readable
};

template <class Read>
Bare_part_ read_bare_part_(const char* text, const char* keyword, pe_err_t* err, Read read) {
  Bare_part_ part;
  // This is a plain substring search, so the hit may lie inside a quoted name. The reader called
  // on it then decides whether an element starts there.
  const char* at = pe_strstr_ci(text, keyword);
  if (at == nullptr) return part;
  pe_err_t local;
  pe_err_t* record = err != nullptr ? err : &local;
  part.obj = read(at, record);
  // Error 466 with a null result means absent, so refused stays false; a null result with any
  // other number means the element is there but bad, so refused is true.
  part.refused = part.obj == nullptr && !(record->number == 466 && record->severity == PE_ERR_ERROR);
  return part;
}

// Returns an object that owns what was read, or null with each part that was read freed again.
pe_hvcoordsys_t* read_bare_(const char* text, pe_err_t* err) {
  // With an error record a part that is there but cannot be read fails the
  // read with its error: a part left out would go unnoticed.
  Bare_part_ horizontal = read_bare_part_(
      text, "projcs", err, [](const char* at, pe_err_t* e) -> void* { return pe_projcs_from_string_errext(at, e); });
  // GEOGCS is tried only when no PROJCS was found. A refused PROJCS must block this search, since
  // a projected system contains a GEOGCS of its own, which would otherwise pass for the horizontal
  // part.
  if (horizontal.obj == nullptr && !horizontal.refused) {
    horizontal = read_bare_part_(
        text, "geogcs", err, [](const char* at, pe_err_t* e) -> void* { return pe_geogcs_from_string_errext(at, e); });
  }
  // Nothing needs freeing here, because a refused part has no object. Without a record the read
  // goes on with the horizontal part left out.
  if (horizontal.refused && err != nullptr) return nullptr;
  const Bare_part_ vertical = read_bare_part_(
      text, "vertcs", err, [](const char* at, pe_err_t* e) -> void* { return pe_vertcs_from_string_errext(at, e); });
  auto* vertcs = static_cast<pe_vertcs_t*>(vertical.obj);
  if (vertical.refused && err != nullptr) {
    // The horizontal part has already been read and has no owner yet, so it must be freed before
    // leaving.
    pe_coordsys_del(horizontal.obj);
    return nullptr;
  }
  // The search for an absent part may have left error 466 in the record. A text with only a VERTCS
  // is valid, so that must not remain as the outcome.
  pe_err_clear(err);
  if (horizontal.obj == nullptr && vertcs == nullptr) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 430, "pe_hvcoordsys_from_wkt_errext");
    return nullptr;
  }
  pe_hvcoordsys_t* obj = pe_hvcoordsys_new_errext(horizontal.obj, vertcs, err);
  if (obj == nullptr) {
    hvcoordsys_free_parts_(horizontal.obj, vertcs);
    return nullptr;
  }
  // The constructor makes a new object with no knowledge of its source, so the status that marks
  // it as read from text is set afterwards.
  pe_hvcoordsys_status_set(obj, PE_STATUS_STRING);
  return obj;
}

}  // namespace

extern "C" {

pe_hvcoordsys_t* pe_hvcoordsys_new_extended_errext(const char* name, void* coordsys, pe_vertcs_t* vertcs,
                                                   pe_err_t* err) {
  constexpr const char* function = "pe_hvcoordsys_new_extended_errext";
  pe_err_clear(err);
  if (name == nullptr) name = "";
  // Null is accepted for one part but not for both, and a part that is given must be of the right
  // kind. For example, a null coordsys with a valid vertcs passes, while the same vertcs with a
  // unit as coordsys gives 339.
  if ((coordsys == nullptr && vertcs == nullptr) || (coordsys != nullptr && !pe_coordsys_p(coordsys)) ||
      (vertcs != nullptr && !pe_vertcs_p(vertcs))) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_ARGUMENT, 339, function, 's', name);
    return nullptr;
  }
  auto* obj =
      static_cast<pe_hvcoordsys_t*>(pe_header_new(sizeof(pe_hvcoordsys_t), kHvcoordsys_mask_, name, err, function));
  if (obj == nullptr) return nullptr;
  // The parts are stored after the last step that can fail, so a null result always leaves them
  // with the caller.
  obj->coordsys = coordsys;
  obj->vertcs = vertcs;
  return obj;
}

pe_hvcoordsys_t* pe_hvcoordsys_new_extended(const char* name, void* coordsys, pe_vertcs_t* vertcs) {
  return pe_hvcoordsys_new_extended_errext(name, coordsys, vertcs, nullptr);
}
// The empty name matters for output: unless a display name, metadata or authority is added later,
// the object is written in the bare form.
pe_hvcoordsys_t* pe_hvcoordsys_new_errext(void* coordsys, pe_vertcs_t* vertcs, pe_err_t* err) {
  return pe_hvcoordsys_new_extended_errext("", coordsys, vertcs, err);
}
pe_hvcoordsys_t* pe_hvcoordsys_new(void* coordsys, pe_vertcs_t* vertcs) {
  return pe_hvcoordsys_new_extended_errext("", coordsys, vertcs, nullptr);
}

pe_hvcoordsys_t* pe_hvcoordsys_clone(const pe_hvcoordsys_t* obj) {
  if (valid_(obj) == nullptr) return nullptr;
  // A missing part is expected to give a null copy, which looks the same as a failed copy. The
  // comparison with the source below tells them apart.
  void* coordsys = pe_coordsys_clone(obj->coordsys);
  pe_vertcs_t* vertcs = pe_vertcs_clone(obj->vertcs);
  // A part that could not be copied must not pass for a missing one.
  const bool copied =
      (coordsys == nullptr) == (obj->coordsys == nullptr) && (vertcs == nullptr) == (obj->vertcs == nullptr);
  // Without the check the constructor would accept one null part, and a compound system would
  // quietly turn into a purely horizontal or vertical one.
  pe_hvcoordsys_t* copy = copied ? pe_hvcoordsys_new_extended(obj->header.name, coordsys, vertcs) : nullptr;
  if (copy == nullptr) {
    hvcoordsys_free_parts_(coordsys, vertcs);
    return nullptr;
  }
  copy->metadata = pe_metadata_clone(obj->metadata);
  return pe_family_finish_clone_(copy, obj);
}

int pe_hvcoordsys_del(pe_hvcoordsys_t* obj) {
  if (valid_(obj) == nullptr) return 0;
  // Parts are freed before the object, whose fields are still needed to reach them.
  pe_metadata_del(obj->metadata);
  hvcoordsys_free_parts_(obj->coordsys, obj->vertcs);
  pe_family_free_(obj);
  return 0;
}

int pe_hvcoordsys_eq(const pe_hvcoordsys_t* a, const pe_hvcoordsys_t* b) {
  if (valid_(a) == nullptr || valid_(b) == nullptr) return 0;
  // Two missing parts count as equal, which is tested here before pe_coordsys_eq is asked.
  // Otherwise two purely vertical systems would depend on how it compares null with null.
  const bool horizontal =
      (a->coordsys == nullptr && b->coordsys == nullptr) || pe_coordsys_eq(a->coordsys, b->coordsys);
  const bool vertical = (a->vertcs == nullptr && b->vertcs == nullptr) || pe_vertcs_eq(a->vertcs, b->vertcs);
  return horizontal && vertical ? 1 : 0;
}

void* pe_hvcoordsys_coordsys(const pe_hvcoordsys_t* obj) { return valid_(obj) != nullptr ? obj->coordsys : nullptr; }
pe_vertcs_t* pe_hvcoordsys_vertcs(const pe_hvcoordsys_t* obj) { return valid_(obj) != nullptr ? obj->vertcs : nullptr; }
pe_metadata_t* pe_hvcoordsys_metadata(const pe_hvcoordsys_t* obj) {
  return valid_(obj) != nullptr ? obj->metadata : nullptr;
}

pe_metadata_t* pe_hvcoordsys_metadata_set(pe_hvcoordsys_t* obj, pe_metadata_t* metadata) {
  if (valid_(obj) == nullptr) return nullptr;
  // Guards against freeing the metadata that is about to be stored again. A null argument removes
  // what is there.
  if (obj->metadata != metadata) pe_metadata_del(obj->metadata);
  obj->metadata = metadata;
  return metadata;
}

PELLTIDE_PE_DEFINE_HEADER_FAMILY(hvcoordsys, pe_hvcoordsys_t, kHvcoordsys_mask_)
PELLTIDE_PE_DEFINE_NAME_FAMILY(hvcoordsys, pe_hvcoordsys_t, kHvcoordsys_mask_)

int pe_hvcoordsys_to_string_auth_len(pe_hvcoordsys_t* obj, const char* auth, int options, int size, char* buf) {
  // The bare form has no place for a name, display name, metadata or authority, so each must be
  // absent or it would be lost. The type check comes first because the fields are read directly;
  // an object that fails it goes on to pe_wkt_writer_begin.
  if (valid_(obj) != nullptr && obj->header.name[0] == '\0' && obj->dispname == nullptr && obj->metadata == nullptr &&
      pe_hvcoordsys_authority(obj) == nullptr)
    return write_bare_(obj, auth, options, size, buf);
  pe_wkt_writer_t w;
  if (!pe_wkt_writer_begin(&w, obj, kHvcoordsys_mask_, "hvcoordsys", auth, options, size, buf)) return w.result;
  {
    // Scoped so that the large buffer is needed only while the parts are written, not during the
    // metadata and closing clauses.
    char piece[PE_BUFFER_LEN];
    if (obj->coordsys != nullptr) {
      pe_coordsys_to_string_auth_len(obj->coordsys, auth, w.part_options, sizeof piece, piece);
      pe_wkt_writer_add(&w, piece);
    }
    if (obj->vertcs != nullptr) {
      pe_vertcs_to_string_auth_len(obj->vertcs, auth, w.part_options, sizeof piece, piece);
      pe_wkt_writer_add(&w, piece);
    }
  }
  os::write_metadata(&w, auth, obj->metadata);
  pe_family_write_clauses_(&w, obj->dispname, pe_hvcoordsys_authority(obj));
  return pe_wkt_writer_end(&w);
}

pe_hvcoordsys_t* pe_hvcoordsys_from_tokens(const pe_wkt_token_rec* tokens, const char* auth, int start, int* next,
                                           pe_err_t* err) {
  // COMPD_CS is the other spelling of the keyword.
  const bool other = tokens != nullptr && start >= 0 && start < tokens->count &&
                     pe_strcmp_ci(tokens->tokens[start].text, "compd_cs") == 0;
  pe_wkt_reader_t r;
  // The reader is told one keyword to expect, so the spelling found at start is chosen beforehand.
  // The index is tested before the token is read: start 3 with count 3 falls back to "hvcoordsys"
  // without touching the array.
  if (!pe_wkt_reader_begin(&r, kHvcoordsys_mask_, other ? "compd_cs" : "hvcoordsys", tokens, auth, start, next, err))
    return nullptr;
  // A span this short is rejected before any child is read: start 4 and end 6 gives 2 and error
  // 430, while end 7 gives 3 and goes on.
  if (r.end - r.start <= 2) {
    pe_wkt_reader_error(&r, 430);
    return nullptr;
  }
  Pe_common_clauses_ clauses;
  pe_metadata_t* metadata = nullptr;
  void* coordsys = nullptr;
  pe_vertcs_t* vertcs = nullptr;
  // Without an error record a part clause that cannot be read counts as
  // absent; a failing AUTHORITY or DISPNAME clause or a duplicate fails the
  // read.
  for (int child; (child = pe_wkt_reader_next_child(&r)) >= 0;) {
    const char* keyword = tokens->tokens[child].text;
    int stop = 0;
    if (clauses.read(&r, child, &stop)) {
    } else if (pe_strcmp_ci(keyword, "geogcs") == 0 || pe_strcmp_ci(keyword, "projcs") == 0) {
      // Both keywords fill the same slot, since an object has room for just one horizontal system.
      stop = os::read_coordsys(&r, child, &coordsys);
    } else if (pe_strcmp_ci(keyword, "vertcs") == 0) {
      stop = os::read_part_leniently(&r, child, &vertcs, 418, pe_vertcs_from_tokens);
    } else if (pe_strcmp_ci(keyword, "metadata") == 0) {
      stop = os::read_part_leniently(&r, child, &metadata, 472, pe_metadata_from_tokens);
    } else {
      pe_wkt_reader_skip(&r, child);
    }
    if (stop) break;
  }
  // Also catches elements whose children were all skipped or left out, so the constructor is not
  // reached without a part.
  if (!r.failed && coordsys == nullptr && vertcs == nullptr) pe_wkt_reader_error(&r, 430);
  if (!r.failed) {
    char engine[PE_NAME_LEN];
    char original[PE_NAME_LEN];
    const char* name = pe_wkt_reader_names(&r, engine, original);
    if (pe_hvcoordsys_t* obj = pe_hvcoordsys_new_extended_errext(name, coordsys, vertcs, err)) {
      os::finish_read(&r, &clauses, obj, original);
      // Metadata is attached once the object exists; until then it belongs to this function and is
      // freed below on failure.
      obj->metadata = metadata;
      return obj;
    }
  }
  // Common exit for a failed read, a missing pair or a refused construction. None of the three has
  // an owner yet.
  hvcoordsys_free_parts_(coordsys, vertcs);
  pe_metadata_del(metadata);
  return nullptr;
}

PELLTIDE_PE_DEFINE_TEXT_FORMS(hvcoordsys, pe_hvcoordsys_t)

pe_hvcoordsys_t* pe_hvcoordsys_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  // Leading white space is skipped so that the tests below see the first real character. The cast
  // keeps negative char values out of isspace, where they would be undefined; a null text stays
  // null.
  const char* start = text;
  while (start != nullptr && std::isspace(static_cast<unsigned char>(*start))) ++start;
  // Bare reading is the choice only for non-empty text that does not begin with '<' and names
  // neither compound keyword. For example, two blanks followed by GEOGCS[...],VERTCS[...] go to
  // read_bare_ from the G onwards. A keyword anywhere in the text, even inside a name, selects the
  // element reader.
  if (start != nullptr && *start != '\0' && *start != '<' && pe_strstr_ci(start, "hvcoordsys") == nullptr &&
      pe_strstr_ci(start, "compd_cs") == nullptr) {
    pe_err_clear(err);
    return read_bare_(start, err);
  }
  // Null, empty and '<' texts also arrive here, so the shared reader gives the answer for them.
  return static_cast<pe_hvcoordsys_t*>(pe_wkt_from_string_either(kHvcoordsys_mask_, "hvcoordsys", "compd_cs", start,
                                                                 auth, err, hvcoordsys_from_tokens_rtn_));
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
