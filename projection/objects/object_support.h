#pragma once
// Internal: the steps the object types of this directory share beyond the
// family members of object_family_impl.h: completing a read, and the defaults and validation
// of a method's 16 parameter entries through its registry row.

#include "projection/objects/object_family_impl.h"
#include "projection/objects/parameter.h"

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

// Validation of a method's 16 parameter entries through its registry row:
// a null array is error 330, a code of 0 or below needs no check, a code
// without a row is error unknown_number; otherwise the row's validation
// routine decides (a row without one, whose method is not implemented yet,
// accepts everything).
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
  return row->valid != nullptr ? row->valid(parameters, name, err) : 1;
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
