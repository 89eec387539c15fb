// The element forms of the composite objects: geographic, projected,
// geocentric, vertical and compound coordinate systems, geographic and
// vertical transformations and adjusted horizontal systems, each nesting the
// forms of its parts, and the two dispatchers of a geographic or projected
// system.
#include "projection/errors/guard.h"
#include "projection/objects/adjhcs.h"
#include "projection/objects/angunit.h"
#include "projection/objects/array.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/geoxyzcs.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/object.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/unit.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"
#include "projection/objects/vtmethod.h"
#include "projection/xml/xml_form_support.h"
#include "projection/xml/xml_forms.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using W = Xml_form_writer;
using R = Xml_form_reader;

// Sizes both directions of the parameter traffic: the writers read this many entries from an
// object's parameter array, and Parts_ holds this many for the constructors. Valid slots are 0 to
// 15; take_parameter_ refuses an index of 16 rather than writing past the array.
constexpr int slots_ = 16;

// --- Writing -------------------------------------------------------------------

void add_parameters_(const W& w, pe_xd_t* e, pe_parameter_t* const* parameters, const char* auth) {
  // An object may have no parameter array at all, and an array may have gaps; neither writes
  // anything. Children come out in slot order, and the gaps need no marker because the reader
  // finds each slot again from the parameter itself, not from its position among the children.
  for (int i = 0; parameters && i < slots_; ++i)
    if (parameters[i]) W::add(e, pe_xml_xd_from_parameter(parameters[i], auth, w.parts()));
}

// METADATA (unless the flags leave it out), DISPNAME and AUTHORITY.
pe_xd_t* finish_(const W& w, pe_xd_t* e, void* obj, pe_metadata_t* metadata, const char* auth) {
  // An object without metadata needs no test here: the metadata writer gives null for it and add
  // skips a null child. METADATA comes before the DISPNAME and AUTHORITY that finish appends, so
  // those two end the element.
  if (w.metadata()) W::add(e, pe_xml_xd_from_metadata(metadata, auth, w.parts()));
  return w.finish(e, obj);
}

// --- Reading -------------------------------------------------------------------

// The parts a composite reader has read: deleted unless handed to the new
// object.
struct Parts_ {
  // Four is the largest number of single parts a reader here needs, reached by the vertical
  // transformation and the adjusted system. The readers bind named references to these entries, so
  // a part belongs to this struct from the moment it is stored. A form with a fifth part needs a
  // larger array.
  void* part[4] = {};
  pe_parameter_t* parameters[slots_] = {};
  // Covers parts and parameters together, so a constructor must take over all of them or none. It
  // is set only once an object exists; setting it earlier would leak the parts when the
  // constructor fails, and not setting it after a success would delete parts the new object uses.
  bool given = false;

  Parts_() = default;
  // A copy would hold the same pointers, and both destructors would then delete them.
  Parts_(const Parts_&) = delete;
  Parts_& operator=(const Parts_&) = delete;
  ~Parts_() {
    if (given) return;
    // The parts are stored as void* and differ in type from reader to reader, so they go through
    // the generic delete, while the parameters, whose type is known, use their own.
    for (void* p : part)
      if (p) pe_object_del(p);
    for (pe_parameter_t* p : parameters)
      if (p) pe_parameter_del(p);
  }
};

// Reads a child into an empty slot; a filled slot records the duplicate.
template <class Read>
void take_(R& r, void*& slot, int duplicate, Read&& read) {
  // The duplicate child is not read at all, and the walk goes on after the error. A part whose
  // reading gave null leaves its slot empty, so a later child of the same kind is taken as a first
  // one and not as a duplicate.
  if (slot)
    r.error(duplicate);
  else
    slot = read();
}

// A PARAMETER child into the slot its code or name gives.
void take_parameter_(R& r, Parts_& parts, const pe_xd_t* c) {
  pe_parameter_t* p = pe_xml_xd_to_parameter(c, r.auth(), r.err());
  // A parameter that could not be read is treated like one that fits no slot: -1 leads to error
  // 604 and fails the whole element. This is stricter than for the other parts, which are just
  // left out when their own reading fails.
  const int slot = p ? pe_parameter_index(p) : -1;
  if (slot < 0 || slot >= slots_) {
    // The record gets the child's element name as its argument, which is why pe_err_arg is used
    // with fail() instead of r.error(). The record must be filled first, since fail() keeps
    // whatever it holds at that moment.
    pe_err_arg(r.err(), PE_ERR_ERROR, PE_ERR_CLASS_WKT, 604, r.name(), 's', c->name);
    r.fail();
  } else if (parts.parameters[slot]) {
    // Two children with different names still collide here when they give the same index. The
    // first one keeps the slot, and the second is deleted below.
    pe_err_arg(r.err(), PE_ERR_ERROR, PE_ERR_CLASS_WKT, 411, r.name(), 's', c->name);
    r.fail();
  } else {
    parts.parameters[slot] = p;
    // Leaves before the delete at the end, because parts now owns the parameter; both error
    // branches fall through to that delete.
    return;
  }
  pe_parameter_del(p);
}

// A GEOGCS or PROJCS child.
void* read_coordsys_(R& r, const pe_xd_t* c) {
  // Anything that is not a GEOGCS is read as a PROJCS, so callers must test the child with
  // horizontal_ first.
  return R::kind(c) == PE_TYPE_GEOGCS ? static_cast<void*>(pe_xml_xd_to_geogcs(c, r.auth(), r.err()))
                                      : static_cast<void*>(pe_xml_xd_to_projcs(c, r.auth(), r.err()));
}

bool horizontal_(int kind) { return kind == PE_TYPE_GEOGCS || kind == PE_TYPE_PROJCS; }
// A plain UNIT element takes its meaning from its parent: here it counts as linear, whereas the
// GEOGCS reader passes the same element to the angular unit reader. An ANGUNIT inside a PROJCS
// matches no branch and is skipped without an error.
bool linear_(int kind) { return kind == PE_TYPE_LINUNIT || kind == PE_TYPE_UNIT; }

// Walks every child: the common ones (with METADATA) by the reader, the
// others by part(child, kind).
template <class Part>
void xml_forms_coordsys_walk_(R& r, Part&& part) {
  // Visits the direct children only; deeper levels belong to the readers of the parts. A child
  // that neither the common reader nor the callback knows is passed over silently, so unknown
  // elements do not fail a reading. The walk does not stop at an error either, which is why the
  // first failure has to be kept by the reader.
  for (const pe_xd_t* c = r.element()->child; c; c = c->next)
    if (!r.common_child(c, true)) part(c, R::kind(c));
}

// Ends a composite reading: null when it failed (the parts deleted), else
// the object made by make (null on its failure) with the display name,
// authority and metadata attached.
template <class T, class Make>
T* finish_read_(R& r, Parts_& parts, Make&& make, pe_metadata_t* (*metadata_set)(T*, pe_metadata_t*)) {
  // The record may have been cleared since the failure. For example, a second DATUM in a GEOGCS
  // records 405, then a following PRIMEM is read and its reader clears the record; result_failed
  // puts 405 back. The constructor is not called, and the caller's Parts_ deletes what was read.
  if (r.failed()) return static_cast<T*>(r.result_failed());
  T* obj = make();
  // The constructor has reported to the error record itself. given is still false, so the parts
  // are deleted when the caller returns, and the reader's destructor deletes the display name,
  // authority and metadata.
  if (!obj) return nullptr;
  parts.given = true;
  r.attach(obj);
  // Taking the metadata ends the reader's ownership, so if the setter refuses it, it has to be
  // deleted here or it would leak. The object is returned all the same, just without metadata.
  if (pe_metadata_t* m = r.take_metadata())
    if (!metadata_set(obj, m)) pe_metadata_del(m);
  return obj;
}

}  // namespace

extern "C" {

// --- Geographic, projected and geocentric systems ------------------------------

pe_xd_t* pe_xml_xd_from_geogcs(pe_geogcs_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_geogcs", nullptr, [&]() -> pe_xd_t* {
    // The type test comes before any accessor touches the object. Composite writers rely on this
    // null result: the nested writer gives null for a part that is absent, and add leaves it out.
    if (!pe_geogcs_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_GEOGCS, auth);
    // Parts are written with w.parts(), not with flags, so that options meant for the outermost
    // element stop there. With flags 0x11, the GEOGCS gets its DISPNAME and AUTHORITY while the
    // DATUM, PRIMEM and unit get neither; with 0x22 they all do.
    W::add(e, pe_xml_xd_from_datum(pe_geogcs_datum(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_primem(pe_geogcs_primem(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_angunit(pe_geogcs_unit(obj), auth, w.parts()));
    return finish_(w, e, obj, pe_geogcs_metadata(obj), auth);
  });
}

pe_geogcs_t* pe_xml_xd_to_geogcs(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  // Built before the null test so that the error record is cleared even when there is no element.
  // It is also declared before parts, and therefore outlives them.
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& datum = parts.part[0];
  void*& primem = parts.part[1];
  void*& unit = parts.part[2];
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (kind == PE_TYPE_DATUM)
      take_(r, datum, 405, [&] { return pe_xml_xd_to_datum(c, auth, err); });
    else if (kind == PE_TYPE_PRIMEM)
      take_(r, primem, 412, [&] { return pe_xml_xd_to_primem(c, auth, err); });
    else if (kind == PE_TYPE_ANGUNIT || kind == PE_TYPE_UNIT)
      take_(r, unit, 401, [&] { return pe_xml_xd_to_angunit(c, auth, err); });
  });
  // The make callback runs only if no error was recorded during the walk. Empty slots are passed
  // on as null, so it is the constructor that decides whether a missing datum, prime meridian or
  // unit is an error.
  return finish_read_<pe_geogcs_t>(
      r, parts,
      [&] {
        return pe_geogcs_new_errext(r.name(), static_cast<pe_datum_t*>(datum), static_cast<pe_primem_t*>(primem),
                                    static_cast<pe_angunit_t*>(unit), err);
      },
      pe_geogcs_metadata_set);
}

pe_xd_t* pe_xml_xd_from_projcs(pe_projcs_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_projcs", nullptr, [&]() -> pe_xd_t* {
    if (!pe_projcs_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_PROJCS, auth);
    W::add(e, pe_xml_xd_from_geogcs(pe_projcs_geogcs(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_projection(pe_projcs_projection(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_linunit(pe_projcs_unit(obj), auth, w.parts()));
    add_parameters_(w, e, pe_projcs_parameters_ptr(obj), auth);
    return finish_(w, e, obj, pe_projcs_metadata(obj), auth);
  });
}

pe_projcs_t* pe_xml_xd_to_projcs(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& geogcs = parts.part[0];
  void*& projection = parts.part[1];
  void*& unit = parts.part[2];
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (kind == PE_TYPE_GEOGCS)
      take_(r, geogcs, 406, [&] { return pe_xml_xd_to_geogcs(c, auth, err); });
    else if (kind == PE_TYPE_PROJECTION)
      take_(r, projection, 414, [&] { return pe_xml_xd_to_projection(c, auth, err); });
    else if (linear_(kind))
      take_(r, unit, 409, [&] { return pe_xml_xd_to_linunit(c, auth, err); });
    else if (kind == PE_TYPE_PARAMETER)
      take_parameter_(r, parts, c);
  });
  return finish_read_<pe_projcs_t>(
      r, parts,
      [&] {
        // The parameter array is a member of parts and ends with this reader; what passes to the
        // new object is the parameters its entries point to.
        return pe_projcs_new_errext(r.name(), static_cast<pe_geogcs_t*>(geogcs),
                                    static_cast<pe_projection_t*>(projection), parts.parameters,
                                    static_cast<pe_linunit_t*>(unit), err);
      },
      pe_projcs_metadata_set);
}

pe_xd_t* pe_xml_xd_from_geoxyzcs(pe_geoxyzcs_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_geoxyzcs", nullptr, [&]() -> pe_xd_t* {
    if (!pe_geoxyzcs_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_GEOXYZCS, auth);
    W::add(e, pe_xml_xd_from_geogcs(pe_geoxyzcs_geogcs(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_linunit(pe_geoxyzcs_unit(obj), auth, w.parts()));
    return finish_(w, e, obj, pe_geoxyzcs_metadata(obj), auth);
  });
}

pe_geoxyzcs_t* pe_xml_xd_to_geoxyzcs(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& geogcs = parts.part[0];
  void*& unit = parts.part[1];
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (kind == PE_TYPE_GEOGCS)
      take_(r, geogcs, 406, [&] { return pe_xml_xd_to_geogcs(c, auth, err); });
    else if (linear_(kind))
      take_(r, unit, 409, [&] { return pe_xml_xd_to_linunit(c, auth, err); });
  });
  return finish_read_<pe_geoxyzcs_t>(
      r, parts,
      [&] {
        return pe_geoxyzcs_new_errext(r.name(), static_cast<pe_geogcs_t*>(geogcs), static_cast<pe_linunit_t*>(unit),
                                      err);
      },
      pe_geoxyzcs_metadata_set);
}

pe_xd_t* pe_xml_xd_from_coordsys(void* obj, const char* auth, int flags) {
  // The caller's flags go on unchanged because the dispatcher adds no element of its own: the
  // chosen form is still the outermost one, or the nested one, that the caller meant. An object of
  // another type gives null.
  if (pe_geogcs_p(obj)) return pe_xml_xd_from_geogcs(static_cast<pe_geogcs_t*>(obj), auth, flags);
  if (pe_projcs_p(obj)) return pe_xml_xd_from_projcs(static_cast<pe_projcs_t*>(obj), auth, flags);
  return nullptr;
}

void* pe_xml_xd_to_coordsys(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  // Needed here since no Xml_form_reader exists in this function; without it, a null element would
  // leave an old error in the record.
  pe_err_clear(err);
  if (!e) return nullptr;
  const int kind = R::kind(e);
  if (kind == PE_TYPE_GEOGCS) return pe_xml_xd_to_geogcs(e, auth, err);
  if (kind == PE_TYPE_PROJCS) return pe_xml_xd_to_projcs(e, auth, err);
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 426, e->name);
  return nullptr;
}

// --- Vertical and compound systems -----------------------------------------------

pe_xd_t* pe_xml_xd_from_vertcs(pe_vertcs_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_vertcs", nullptr, [&]() -> pe_xd_t* {
    if (!pe_vertcs_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_VERTCS, auth);
    W::add(e, pe_xml_xd_from_hvdatum(pe_vertcs_hvdatum(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_linunit(pe_vertcs_unit(obj), auth, w.parts()));
    add_parameters_(w, e, pe_vertcs_parameters_ptr(obj), auth);
    return finish_(w, e, obj, pe_vertcs_metadata(obj), auth);
  });
}

pe_vertcs_t* pe_xml_xd_to_vertcs(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& datum = parts.part[0];
  void*& unit = parts.part[1];
  // DATUM and VDATUM share one slot, so a VERTCS with one of each records 408, just as two of the
  // same kind would. The slot is handed to the constructor untyped because it may hold either
  // kind.
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (kind == PE_TYPE_DATUM)
      take_(r, datum, 408, [&] { return static_cast<void*>(pe_xml_xd_to_datum(c, auth, err)); });
    else if (kind == PE_TYPE_VDATUM)
      take_(r, datum, 408, [&] { return pe_xml_xd_to_hvdatum(c, auth, err); });
    else if (linear_(kind))
      take_(r, unit, 409, [&] { return pe_xml_xd_to_linunit(c, auth, err); });
    else if (kind == PE_TYPE_PARAMETER)
      take_parameter_(r, parts, c);
  });
  return finish_read_<pe_vertcs_t>(
      r, parts,
      [&] { return pe_vertcs_new_errext(r.name(), datum, parts.parameters, static_cast<pe_linunit_t*>(unit), err); },
      pe_vertcs_metadata_set);
}

pe_xd_t* pe_xml_xd_from_hvcoordsys(pe_hvcoordsys_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_hvcoordsys", nullptr, [&]() -> pe_xd_t* {
    if (!pe_hvcoordsys_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_HVCOORDSYS, auth);
    W::add(e, pe_xml_xd_from_coordsys(pe_hvcoordsys_coordsys(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_vertcs(pe_hvcoordsys_vertcs(obj), auth, w.parts()));
    return finish_(w, e, obj, pe_hvcoordsys_metadata(obj), auth);
  });
}

pe_hvcoordsys_t* pe_xml_xd_to_hvcoordsys(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& coordsys = parts.part[0];
  void*& vertcs = parts.part[1];
  // GEOGCS and PROJCS share the slot in the same way: one of each records 404.
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (horizontal_(kind))
      take_(r, coordsys, 404, [&] { return read_coordsys_(r, c); });
    else if (kind == PE_TYPE_VERTCS)
      take_(r, vertcs, 418, [&] { return pe_xml_xd_to_vertcs(c, auth, err); });
  });
  return finish_read_<pe_hvcoordsys_t>(
      r, parts,
      [&] { return pe_hvcoordsys_new_extended_errext(r.name(), coordsys, static_cast<pe_vertcs_t*>(vertcs), err); },
      pe_hvcoordsys_metadata_set);
}

// --- Transformations -------------------------------------------------------------

pe_xd_t* pe_xml_xd_from_geogtran(pe_geogtran_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_geogtran", nullptr, [&]() -> pe_xd_t* {
    if (!pe_geogtran_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_GEOGTRAN, auth);
    // The order of these two is part of the format. Nothing in the elements tells them apart, and
    // the reader takes the first GEOGCS as geogcs1 and the next as geogcs2, so swapping the lines
    // would reverse the two systems on reading back.
    W::add(e, pe_xml_xd_from_geogcs(pe_geogtran_geogcs1(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_geogcs(pe_geogtran_geogcs2(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_method(pe_geogtran_method(obj), auth, w.parts()));
    add_parameters_(w, e, pe_geogtran_parameters_ptr(obj), auth);
    return finish_(w, e, obj, pe_geogtran_metadata(obj), auth);
  });
}

pe_geogtran_t* pe_xml_xd_to_geogtran(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& geogcs1 = parts.part[0];
  void*& geogcs2 = parts.part[1];
  void*& method = parts.part[2];
  // Once both GEOGCS slots are filled, a third GEOGCS is directed to the filled second slot, and
  // take_ records 406. METHOD and PARAMETER children may stand anywhere between the two without
  // affecting which is which.
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (kind == PE_TYPE_GEOGCS)
      take_(r, geogcs1 ? geogcs2 : geogcs1, 406, [&] { return pe_xml_xd_to_geogcs(c, auth, err); });
    else if (kind == PE_TYPE_METHOD)
      take_(r, method, 410, [&] { return pe_xml_xd_to_method(c, auth, err); });
    else if (kind == PE_TYPE_PARAMETER)
      take_parameter_(r, parts, c);
  });
  return finish_read_<pe_geogtran_t>(
      r, parts,
      [&] {
        return pe_geogtran_new_errext(r.name(), static_cast<pe_geogcs_t*>(geogcs1), static_cast<pe_geogcs_t*>(geogcs2),
                                      static_cast<pe_method_t*>(method), parts.parameters, err);
      },
      pe_geogtran_metadata_set);
}

pe_xd_t* pe_xml_xd_from_verttran(pe_verttran_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_verttran", nullptr, [&]() -> pe_xd_t* {
    if (!pe_verttran_p(obj)) return nullptr;
    const W w(flags);
    pe_xd_t* e = w.named_element(obj, PE_TYPE_VERTTRAN, auth);
    W::add(e, pe_xml_xd_from_coordsys(pe_verttran_coordsys(obj), auth, w.parts()));
    // As with the systems of a GEOGTRAN, the two VERTCS elements are told apart by their order
    // alone, so vertcs1 must be written first.
    W::add(e, pe_xml_xd_from_vertcs(pe_verttran_vertcs1(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_vertcs(pe_verttran_vertcs2(obj), auth, w.parts()));
    W::add(e, pe_xml_xd_from_vtmethod(pe_verttran_vtmethod(obj), auth, w.parts()));
    add_parameters_(w, e, pe_verttran_parameters_ptr(obj), auth);
    return finish_(w, e, obj, pe_verttran_metadata(obj), auth);
  });
}

pe_verttran_t* pe_xml_xd_to_verttran(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& coordsys = parts.part[0];
  void*& vertcs1 = parts.part[1];
  void*& vertcs2 = parts.part[2];
  void*& vtmethod = parts.part[3];
  // The VERTCS children fill vertcs1, then vertcs2, and a third records 418. The horizontal system
  // has a single slot, so a second one of either kind records 404.
  xml_forms_coordsys_walk_(r, [&](const pe_xd_t* c, int kind) {
    if (horizontal_(kind))
      take_(r, coordsys, 404, [&] { return read_coordsys_(r, c); });
    else if (kind == PE_TYPE_VERTCS)
      take_(r, vertcs1 ? vertcs2 : vertcs1, 418, [&] { return pe_xml_xd_to_vertcs(c, auth, err); });
    else if (kind == PE_TYPE_VTMETHOD)
      take_(r, vtmethod, 417, [&] { return pe_xml_xd_to_vtmethod(c, auth, err); });
    else if (kind == PE_TYPE_PARAMETER)
      take_parameter_(r, parts, c);
  });
  return finish_read_<pe_verttran_t>(
      r, parts,
      [&] {
        return pe_verttran_new_errext(r.name(), coordsys, static_cast<pe_vertcs_t*>(vertcs1),
                                      static_cast<pe_vertcs_t*>(vertcs2), static_cast<pe_vtmethod_t*>(vtmethod),
                                      parts.parameters, err);
      },
      pe_verttran_metadata_set);
}

// --- Adjusted horizontal systems ---------------------------------------------------

pe_xd_t* pe_xml_xd_from_adjhcs(pe_adjhcs_t* obj, const char* auth, int flags) {
  return guarded_call(nullptr, "pe_xml_xd_from_adjhcs", nullptr, [&]() -> pe_xd_t* {
    if (!pe_adjhcs_p(obj)) return nullptr;
    // The parts get the caller's flags unchanged; the display-name option then
    // applies to this element itself.
    char name[PE_NAME_LEN];
    // Uses the object's own name directly rather than named_element, so no synonym is looked up,
    // whatever auth is. Nor does this form write METADATA or AUTHORITY for itself; auth serves the
    // parts only.
    pe_xd_t* e = W::element(PE_TYPE_ADJHCS, pe_adjhcs_name(obj, name));
    W::add(e, pe_xml_xd_from_coordsys(pe_adjhcs_coordsys(obj), auth, flags));
    W::add(e, pe_xml_xd_from_htmethod(pe_adjhcs_htmethod(obj), auth, flags));
    W::add(e, pe_xml_xd_from_array(pe_adjhcs_array(obj), auth, flags));
    W::add(e, pe_xml_xd_from_unit(pe_adjhcs_unit(obj), auth, flags));
    // Because the flags were not reduced, 0x10 puts a DISPNAME on this element and on each direct
    // part that has one, since those parts are written as if they were outermost too.
    if (e) W(flags).add_dispname(e, obj);
    return e;
  });
}

pe_adjhcs_t* pe_xml_xd_to_adjhcs(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  R r(e, auth, err);
  if (!e) return nullptr;
  Parts_ parts;
  void*& coordsys = parts.part[0];
  void*& htmethod = parts.part[1];
  void*& array = parts.part[2];
  void*& unit = parts.part[3];
  // Does not use the shared walk, which would also accept METADATA and AUTHORITY. Of the common
  // children only DISPNAME is read here, a second one recording 470; the other two are skipped
  // like unknown elements. All three unit kinds share one slot, so a LINUNIT next to an ANGUNIT
  // records 416.
  for (const pe_xd_t* c = e->child; c; c = c->next) {
    const int kind = R::kind(c);
    if (horizontal_(kind))
      take_(r, coordsys, 404, [&] { return read_coordsys_(r, c); });
    else if (kind == PE_TYPE_LINUNIT || kind == PE_TYPE_ANGUNIT || kind == PE_TYPE_UNIT)
      take_(r, unit, 416, [&] { return pe_xml_xd_to_unit(c, auth, err); });
    else if (kind == PE_TYPE_HTMETHOD)
      take_(r, htmethod, 407, [&] { return pe_xml_xd_to_htmethod(c, auth, err); });
    else if (kind == PE_TYPE_ARRAY)
      take_(r, array, 402, [&] { return pe_xml_xd_to_array(c, auth, err); });
    else if (kind == PE_TYPE_DISPNAME)
      r.common_child(c, false);
  }
  // Follows the same steps as finish_read_, written out because this type has no metadata to set:
  // restore the first error, construct, and mark the parts as given only after success.
  if (r.failed()) return static_cast<pe_adjhcs_t*>(r.result_failed());
  pe_adjhcs_t* obj = pe_adjhcs_new_errext(r.name(), coordsys, static_cast<pe_htmethod_t*>(htmethod),
                                          static_cast<pe_array_t*>(array), unit, err);
  if (!obj) return nullptr;
  parts.given = true;
  // Only a display name can be handed over here, as the loop above never reads an authority.
  r.attach(obj);
  return obj;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
