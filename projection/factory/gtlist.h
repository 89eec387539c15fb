#pragma once
// Lists of the geographic transformations leading from one coordinate
// system's geographic CS to another's: single transformations forward or
// backward and chains of two through an intermediate geographic CS, taken
// from every open database and from transformation files of a directory,
// each entry rated by its coverage of an area of interest and its accuracy
// and the list sorted best first. Every list, entry, step array and
// transformation returned belongs to the caller. Nothing is written to
// error records: failures give null (or a dropped candidate). Any thread:
// the queries go through the database list's lock, and each thread sorts
// with its own order.
#include <cstdint>

#include "projection/geodesy/extents.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogtran_t;

// One step of an entry: direction 0 applies the transformation from its
// geographic CS 1 to its CS 2, 1 the other way.
struct pe_gtlist_extended_gts_t {
  pe_geogtran_t* geogtran;
  int32_t direction;
};

// Intersect modes of an entry.
enum {
  PE_GTLIST_NO_EXTENT = 1,   // one side has no extent to compare
  PE_GTLIST_TWO_PIECES = 2,  // partial overlap across the antimeridian
  PE_GTLIST_ONE_PIECE = 3,   // partial overlap in one piece
  PE_GTLIST_INSIDE = 4,      // the area lies inside the transformation's extent
};

// One entry; a list ends with an entry whose steps is 0.
struct pe_gtlist_extended_entry_t {
  int32_t steps;      // 1 or 2
  int32_t intersect;  // a PE_GTLIST_* mode
  double percent;     // share of the area of interest covered, 0 to 100
  double accuracy;    // metadata accuracy (999 without), summed over the steps
  pe_gtlist_extended_gts_t* entries;
};

// Query flags.
constexpr int PE_GTLIST_OPTS_USABLE = 0x1;           // only usable transformations
constexpr int PE_GTLIST_OPTS_PARTIAL = 0x2;          // keep partly covering ones
constexpr int PE_GTLIST_OPTS_NO_PARTIAL_GRID = 0x4;  // with 0x2: not grid methods
constexpr int PE_GTLIST_OPTS_NO_AREA_SORT = 0x8;     // order for lists without area
constexpr int PE_GTLIST_OPTS_NULL_GT = 0x10;         // same geographic CS: a null step

// Fixed record of the older list form; an all-zero record ends the array.
struct pe_gtlist_t {
  int32_t steps;
  int32_t direction1;
  int32_t direction2;  // -1 for one step
  int32_t code1;
  int32_t code2;  // 0 for one step
  char name1[80];
  char name2[80];  // "" for one step
  pe_geogtran_t* geogtran1;
  pe_geogtran_t* geogtran2;  // null for one step
};

// The list from cs1 to cs2 (geographic or projected systems, either null for
// no restriction); steps >= 2 allows chains of two; directory (null or
// empty: none) is searched with its subdirectories for "*.gtf" files; extent
// is the area of interest (null: none). count (may be null) holds the
// largest number of entries wanted (<= 0: all) and receives the number
// returned. Null when nothing matches.
pe_gtlist_extended_entry_t* pe_factory_gtlist_extended(const void* cs1, const void* cs2, int steps, int flags,
                                                       const char* directory, const pe_gcs_extent_t* extent,
                                                       int* count);
// The best entry of that query, alone; free with pe_factory_gtlist_ext_entry_del.
pe_gtlist_extended_entry_t* pe_factory_gtlist_find(const void* cs1, const void* cs2, int steps, int flags,
                                                   const char* directory, const pe_gcs_extent_t* extent);
// The older form: every one- and two-step path, no area; count required.
pe_gtlist_t* pe_factory_gtlist(const void* cs1, const void* cs2, int steps, int* count);
int pe_factory_gtlist_del(pe_gtlist_t* list);
// An entry from the n given transformations (cloned) when they connect cs1's
// geographic CS to cs2's, each step's direction found by the walk; null
// otherwise.
pe_gtlist_extended_entry_t* pe_factory_gtlist_construct(const void* cs1, const void* cs2,
                                                        pe_geogtran_t* const* geogtrans, int n);
pe_gtlist_extended_entry_t* pe_factory_gtlist_ext_clone(const pe_gtlist_extended_entry_t* entry);
int pe_factory_gtlist_ext_entry_del(pe_gtlist_extended_entry_t* entry);
int pe_factory_gtlist_ext_del(pe_gtlist_extended_entry_t* list);
// Applies the entry's steps in their stored order to n longitude/latitude
// pairs (z may be null); direction 1 flips each step's direction. -1 for a
// null entry or coords or n < 0, 0 for nothing to do, else the last step's
// pe_geog_to_geog result.
int pe_factory_gtlist_geog_to_geog(const pe_gtlist_extended_entry_t* entry, int n, double coords[][2], double* z,
                                   int direction);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
