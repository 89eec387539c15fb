#pragma once
// The wrapper transformation lists: the engine's list records with their
// accessors, and the list queries, forwarding to the engine's factory.
// Lists and entries belong to the caller, who frees them with the matching
// Delete; the transformations inside go with them.

#include "projection/factory/gtlist.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace KALDO_Tessmar_PE {

// One step: a transformation owned by its list and its direction (0 from
// the first geographic CS to the second, 1 back).
class PeGTlistExtendedGTs : public Projection::pe_gtlist_extended_gts_t {
 public:
  PeGTlistExtendedGTs() : Projection::pe_gtlist_extended_gts_t{nullptr, 0} {}
  PeGeogtran* getGeogtran() const { return PeGeogtran::fromObjptr(geogtran); }
  int getDirection() const { return direction; }
};
static_assert(sizeof(PeGTlistExtendedGTs) == sizeof(Projection::pe_gtlist_extended_gts_t), "the wrapper is the record");

// One way from the first system to the second; a list ends with an entry
// of 0 steps.
class PeGTlistExtendedEntry : public Projection::pe_gtlist_extended_entry_t {
 public:
  PeGTlistExtendedEntry() : Projection::pe_gtlist_extended_entry_t{0, 0, 0.0, 0.0, nullptr} {}
  int getSteps() const { return steps; }
  int getIntersectMode() const { return intersect; }
  double getPercent() const { return percent; }
  double getAccuracy() const { return accuracy; }
  PeGTlistExtendedGTs* getEntries() const { return static_cast<PeGTlistExtendedGTs*>(entries); }
  // Frees one entry of construct or find.
  void Delete();
  // Frees a whole list of getGTlist.
  static void Delete(PeGTlistExtendedEntry* list);
};
static_assert(sizeof(PeGTlistExtendedEntry) == sizeof(Projection::pe_gtlist_extended_entry_t),
              "the wrapper is the record");

// The transformation-list queries between two geographic or projected
// systems (a projected one stands for its geographic system).
class PeGTlistExtended {
 public:
  // count (may be null) holds the largest number wanted and receives the
  // number returned; text names a directory of transformation files.
  static PeGTlistExtendedEntry* getGTlist(PeCoordsys* from, PeCoordsys* to, int max_steps, int options,
                                          PeGCSExtent* extent, PeInteger* count);
  static PeGTlistExtendedEntry* getGTlist(PeCoordsys* from, PeCoordsys* to, int max_steps, int options,
                                          const char* text, PeGCSExtent* extent, PeInteger* count);
  static PeGTlistExtendedEntry* find(PeCoordsys* from, PeCoordsys* to, int max_steps, int options, PeGCSExtent* extent);
  static PeGTlistExtendedEntry* find(PeCoordsys* from, PeCoordsys* to, int max_steps, int options, const char* text,
                                     PeGCSExtent* extent);
  static PeGTlistExtendedEntry* construct(PeCoordsys* from, PeCoordsys* to, PeGeogtran** geogtrans, int n);
  static int geogToGeog(PeGTlistExtendedEntry* entry, int n, double* coords, double* heights, int direction);
};

}  // namespace KALDO_Tessmar_PE
}  // namespace Kaldo_pelltide
