/*
 * Holds what the XML forms of the different types have in common. The writing half turns the
 * option flags into two decisions: what this element gets itself and which flags its nested parts
 * receive. The reading half gathers the common child elements and remembers the first failure
 * while a form walks its element. Objects gathered this way belong to the reader until attach or a
 * take method hands them on; the destructor deletes the rest.
 */
#include "projection/xml/xml_form_support.h"

#include <cstdio>

#include "projection/core/object_header.h"
#include "projection/objects/angunit.h"
#include "projection/objects/authority.h"
#include "projection/objects/dispname.h"
#include "projection/objects/metadata.h"
#include "projection/objects/object.h"
#include "projection/support/numbers.h"
#include "projection/support/strings.h"
#include "projection/tables/name_tables.h"
#include "projection/text/synonyms.h"
#include "projection/xml/xml_forms.h"

namespace Kaldo_pelltide {
namespace Projection {

Xml_form_writer::Xml_form_writer(int flags) : flags_(flags), parts_(flags) {
  const int disp = flags & PE_WKTOPT_DISP_MASK;
  dispname_ = disp == PE_WKTOPT_DISP_TOP || disp == PE_WKTOPT_DISP_ALL;
  // With the TOP option this element gets its display name but the bits are removed for the parts,
  // so nested elements get none. With ALL the bits stay in parts_ and are passed down. The
  // authority option below works the same way.
  if (disp == PE_WKTOPT_DISP_TOP) parts_ &= ~PE_WKTOPT_DISP_MASK;
  const int auth = flags & PE_WKTOPT_AUTH_MASK;
  authority_ = auth == PE_WKTOPT_AUTH_TOP || auth == PE_WKTOPT_AUTH_ALL;
  if (auth == PE_WKTOPT_AUTH_TOP) parts_ &= ~PE_WKTOPT_AUTH_MASK;
}

bool Xml_form_writer::unit_texts() const { return flags_ & PE_WKTOPT_UNIT_TEXTS; }

// The original name is put in buf first, then a synonym is looked up for auth unless the options
// ask for the object's own name. The plain name is used only if buf is still empty. The result is
// buf itself, which must hold PE_NAME_LEN bytes.
const char* Xml_form_writer::written_name(const void* obj, int type, const char* auth, char* buf) const {
  char name[PE_NAME_LEN];
  pe_header_name(obj, type, name);
  pe_header_orig_name(obj, type, buf);
  if (!(flags_ & PE_WKTOPT_OWN_NAME) && auth && *auth) {
    char scratch[PE_NAME_LEN];
    if (type == PE_TYPE_UNIT) {
      pe_synonym_lookup_by_act(PE_TYPE_ANGUNIT, name, auth, scratch, buf);
      // A generic unit may be angular or linear; the linear names are tried only when the angular
      // lookup left buf empty.
      if (!buf[0]) pe_synonym_lookup_by_act(PE_TYPE_LINUNIT, name, auth, scratch, buf);
    } else {
      pe_synonym_lookup_by_act(type, name, auth, scratch, buf);
    }
  }
  if (!buf[0]) pe_strncpy(buf, name, PE_NAME_LEN);
  return buf;
}

pe_xd_t* Xml_form_writer::element(int type, const char* name) {
  pe_xd_t* e = pe_xd_new_grp_e(pe_type_to_name(type), PE_XD_UPPER);
  // A null name writes no name attribute at all, unlike an empty one, which is written as an empty
  // value.
  if (e && name) pe_xd_add_attr(e, "name", name);
  return e;
}

void Xml_form_writer::add_real(pe_xd_t* e, const char* attr, double value) {
  char text[32];
  pe_xd_add_attr(e, attr, pe_dtoa(value, text, 16));
}

void Xml_form_writer::add_int(pe_xd_t* e, const char* attr, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  pe_xd_add_attr(e, attr, text);
}

// Takes over child in every case: it is linked below e, or freed with its descendants when e is
// null. A null child leaves e unchanged, so optional parts can be passed without a test.
pe_xd_t* Xml_form_writer::add(pe_xd_t* e, pe_xd_t* child) {
  if (!e) {
    pe_xd_free_list(child);
    return nullptr;
  }
  if (child) pe_xd_add_item(e, child);
  return e;
}

void Xml_form_writer::add_dispname(pe_xd_t* e, void* obj) const {
  if (dispname_) add(e, pe_xml_xd_from_dispname(pe_object_dispname(obj), nullptr, parts_));
}

pe_xd_t* Xml_form_writer::named_element(const void* obj, int type, const char* auth) const {
  char name[PE_NAME_LEN];
  return element(type, written_name(obj, type, auth, name));
}

// Call it after the type's own children are added, since display name and authority are appended
// in that order at the end.
pe_xd_t* Xml_form_writer::finish(pe_xd_t* e, void* obj) const {
  if (!e) return nullptr;
  add_dispname(e, obj);
  if (!authority_) return e;
  // Metadata objects have their authority fetched through their own accessor, not the general one.
  pe_authority_t* a = pe_object_type(obj) == PE_TYPE_METADATA ? pe_metadata_authority(static_cast<pe_metadata_t*>(obj))
                                                               : pe_object_authority(obj);
  return add(e, pe_xml_xd_from_authority(a, nullptr, parts_));
}

// The reader keeps pointers into the element, the name text among them, so the tree must outlive
// it.
Xml_form_reader::Xml_form_reader(const pe_xd_t* element, const char* auth, pe_err_t* err)
    : element_(element), auth_(auth), err_(err), name_(pe_xd_get_attr(element, "name", "")) {
  pe_err_clear(err);
}

Xml_form_reader::~Xml_form_reader() {
  pe_dispname_del(dispname_);
  pe_authority_del(authority_);
  pe_metadata_del(metadata_);
}

const char* Xml_form_reader::attr(const char* name) const { return pe_xd_get_attr(element_, name, nullptr); }

// A missing number of 0 marks the attribute as optional and yields dflt silently. Any other number
// is recorded as an error, and dflt is still returned so the caller can read on.
double Xml_form_reader::real(const char* name, int missing, double dflt) {
  const char* text = attr(name);
  if (text) return pe_atod(text);
  if (missing) error(missing);
  return dflt;
}

void Xml_form_reader::error(int number) { error_as(number, name_); }

void Xml_form_reader::error_as(int number, const char* function) {
  pe_err_set(err_, PE_ERR_ERROR, PE_ERR_CLASS_WKT, number, function);
  fail();
}

void Xml_form_reader::fail() {
  // Only the first failure is copied. If 470 is recorded and 403 follows, result_failed reports
  // 470. With a null err_ nothing is kept, which also stops result_failed from writing through it.
  if (!failed_ && err_) {
    first_ = *err_;
    kept_ = true;
  }
  failed_ = true;
}

int Xml_form_reader::kind(const pe_xd_t* child) { return pe_name_to_type(child->name); }

// True means the child was dealt with here, even if it was a duplicate that recorded an error;
// false leaves it to the calling form. Metadata is taken only if the form allows it.
bool Xml_form_reader::common_child(const pe_xd_t* child, bool metadata) {
  switch (kind(child)) {
    case PE_TYPE_DISPNAME:
      if (dispname_)
        error(470);
      else
        dispname_ = pe_xml_xd_to_dispname(child, auth_, err_);
      return true;
    case PE_TYPE_AUTHORITY:
      if (authority_)
        error(403);
      else
        authority_ = pe_xml_xd_to_authority(child, auth_, err_);
      return true;
    case PE_TYPE_METADATA:
      if (!metadata) return false;
      if (metadata_)
        error(472);
      else
        metadata_ = pe_xml_xd_to_metadata(child, auth_, err_);
      return true;
    default:
      return false;
  }
}

void Xml_form_reader::attach(void* obj) {
  // The pointer is cleared only when the setter reports success; otherwise the destructor still
  // deletes the part. Clearing it prevents a second delete.
  if (dispname_ && pe_object_dispname_set(obj, dispname_)) dispname_ = nullptr;
  if (authority_ && pe_object_authority_set(obj, authority_)) authority_ = nullptr;
}

// The caller becomes the owner; a second call returns null.
pe_metadata_t* Xml_form_reader::take_metadata() {
  pe_metadata_t* m = metadata_;
  metadata_ = nullptr;
  return m;
}

pe_authority_t* Xml_form_reader::take_authority() {
  pe_authority_t* a = authority_;
  authority_ = nullptr;
  return a;
}

void* Xml_form_reader::result_failed() {
  // Restores the first error, because later reads may have cleared or replaced what err_ points
  // to.
  if (kept_) *err_ = first_;
  return nullptr;
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
