/*
 * Runs the transformation-list queries in the engine and shows its records as wrapper entries,
 * without copying them. The shorter getGTlist and find overloads pass a null text to the longer
 * ones, which make the engine call. The engine allocates the entries, so they go back through the
 * two Delete forms and not through the delete operator.
 */
#include "projection/wrappers/pe_gtlist.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

namespace P = Projection;

namespace {

// The downcast relies on the entry class adding no fields. The equal size also lets a returned
// list be stepped through as an array of wrappers.
PeGTlistExtendedEntry* wrap_(P::pe_gtlist_extended_entry_t* e) { return static_cast<PeGTlistExtendedEntry*>(e); }

}  // namespace

void PeGTlistExtendedEntry::Delete() { P::pe_factory_gtlist_ext_entry_del(this); }
void PeGTlistExtendedEntry::Delete(PeGTlistExtendedEntry* list) { P::pe_factory_gtlist_ext_del(list); }

PeGTlistExtendedEntry* PeGTlistExtended::getGTlist(PeCoordsys* from, PeCoordsys* to, int max_steps, int options,
                                                   PeGCSExtent* extent, PeInteger* count) {
  return getGTlist(from, to, max_steps, options, nullptr, extent, count);
}

PeGTlistExtendedEntry* PeGTlistExtended::getGTlist(PeCoordsys* from, PeCoordsys* to, int max_steps, int options,
                                                   const char* text, PeGCSExtent* extent, PeInteger* count) {
  // A null count must reach the engine as a null pointer, so its member's address is taken only
  // when it exists. A count holding 5 asks for at most 5 entries and holds 2 afterwards if 2 come
  // back.
  return wrap_(P::pe_factory_gtlist_extended(from, to, max_steps, options, text, extent,
                                             count != nullptr ? &count->value : nullptr));
}

PeGTlistExtendedEntry* PeGTlistExtended::find(PeCoordsys* from, PeCoordsys* to, int max_steps, int options,
                                              PeGCSExtent* extent) {
  return find(from, to, max_steps, options, nullptr, extent);
}

PeGTlistExtendedEntry* PeGTlistExtended::find(PeCoordsys* from, PeCoordsys* to, int max_steps, int options,
                                              const char* text, PeGCSExtent* extent) {
  return wrap_(P::pe_factory_gtlist_find(from, to, max_steps, options, text, extent));
}

PeGTlistExtendedEntry* PeGTlistExtended::construct(PeCoordsys* from, PeCoordsys* to, PeGeogtran** geogtrans, int n) {
  return wrap_(P::pe_factory_gtlist_construct(from, to, reinterpret_cast<P::pe_geogtran_t* const*>(geogtrans), n));
}

int PeGTlistExtended::geogToGeog(PeGTlistExtendedEntry* entry, int n, double* coords, double* heights, int direction) {
  // The flat array is read as n pairs, point i at coords[2 * i] and coords[2 * i + 1], so 3 points
  // need 6 doubles.
  return P::pe_factory_gtlist_geog_to_geog(entry, n, reinterpret_cast<double(*)[2]>(coords), heights, direction);
}

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
