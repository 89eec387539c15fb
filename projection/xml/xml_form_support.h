#pragma once
// Internal: what every XML element form shares. Xml_form_writer applies the
// string-format flags of one element (which children it carries, the flags
// its parts get) and chooses its written name; Xml_form_reader walks one
// element's attributes and children, records the readers' errors and keeps
// the display name, authority and metadata read until they are attached.
// Objects of these classes live for one conversion.

#include "projection/core/object_types.h"
#include "projection/errors/errors.h"
#include "projection/text/wkt.h"
#include "projection/xml/xd.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {
struct pe_authority_t;
struct pe_dispname_t;
struct pe_metadata_t;
}

class Xml_form_writer {
 public:
  // Applies the display-name and authority options of flags to this
  // element; parts() is then what nested elements are written with.
  explicit Xml_form_writer(int flags);
  int parts() const { return parts_; }
  bool metadata() const { return !(flags_ & PE_WKTOPT_NO_METADATA); }
  bool unit_texts() const;

  // The element's name attribute: the authority's synonym of the object's
  // name (synonym table `type`; for type 0x300 the angular, then the linear
  // table), else its name as read, else its name. buf holds 80 characters.
  const char* written_name(const void* obj, int type, const char* auth, char* buf) const;

  // A new group element named after the type (upper case); with name set,
  // its "name" attribute.
  static pe_xd_t* element(int type, const char* name);
  static void add_real(pe_xd_t* e, const char* attr, double value);
  static void add_int(pe_xd_t* e, const char* attr, int value);
  // Appends child (skipped when null); returns e.
  static pe_xd_t* add(pe_xd_t* e, pe_xd_t* child);
  // The element of a named form: its type's name with the "name" attribute
  // as written_name chooses it.
  pe_xd_t* named_element(const void* obj, int type, const char* auth) const;
  // Appends the DISPNAME and AUTHORITY children the options ask for;
  // returns e (null stays null).
  pe_xd_t* finish(pe_xd_t* e, void* obj) const;
  void add_dispname(pe_xd_t* e, void* obj) const;

 private:
  int flags_;
  int parts_;
  bool dispname_;
  bool authority_;
};

class Xml_form_reader {
 public:
  // Clears err.
  Xml_form_reader(const pe_xd_t* element, const char* auth, pe_err_t* err);
  ~Xml_form_reader();  // deletes the display name, authority and metadata not taken
  Xml_form_reader(const Xml_form_reader&) = delete;
  Xml_form_reader& operator=(const Xml_form_reader&) = delete;

  const pe_xd_t* element() const { return element_; }
  const char* auth() const { return auth_; }
  pe_err_t* err() const { return err_; }
  const char* name() const { return name_; }
  bool failed() const { return failed_; }

  // The attribute's value, or null when absent.
  const char* attr(const char* name) const;
  // A real attribute; when absent records missing (unless 0) and gives dflt.
  double real(const char* name, int missing, double dflt = 0);
  // Records error number under the element's name and marks the reading
  // failed; error_as under another function name.
  void error(int number);
  void error_as(int number, const char* function);
  // Marks the reading failed with whatever the record holds now.
  void fail();

  // The type mask of a child (pe_name_to_type of its name).
  static int kind(const pe_xd_t* child);
  // Reads a DISPNAME, AUTHORITY or (with metadata set) METADATA child into
  // its slot, a second one of a kind recording 470, 403 or 472; false for
  // children of other kinds.
  bool common_child(const pe_xd_t* child, bool metadata);
  // Hands the display name and authority to obj (the object model's
  // setters); take_metadata gives up the metadata to the caller.
  void attach(void* obj);
  pe_metadata_t* take_metadata();
  pe_authority_t* take_authority();

  // The reading failed: the record gets back what it held at the first
  // failure (later parts' readers clear it); null.
  void* result_failed();

 private:
  const pe_xd_t* element_;
  const char* auth_;
  pe_err_t* err_;
  const char* name_;
  bool failed_ = false;
  bool kept_ = false;
  pe_err_t first_{};
  pe_dispname_t* dispname_ = nullptr;
  pe_authority_t* authority_ = nullptr;
  pe_metadata_t* metadata_ = nullptr;
};

}  // namespace Projection
}  // namespace Kaldo_pelltide
