#pragma once
// The metadata object: where a coordinate system or transformation may be
// used (a geographic extent, an accuracy and an area code), written as the
// METADATA clause. Owned by the object it describes; the caller frees what
// the makers, clone and readers return.

#include "projection/geodesy/extents.h"
#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_metadata_t;

// A new metadata object holding a copy of the extent; null with error 353 for
// a null extent or 352 for a negative accuracy.
pe_metadata_t* pe_metadata_new_errext(const char* name, const pe_gcs_extent_t* extent, double accuracy, int areacode,
                                      pe_err_t* err);
pe_metadata_t* pe_metadata_new(const char* name, const pe_gcs_extent_t* extent, double accuracy, int areacode);
pe_metadata_t* pe_metadata_clone(const pe_metadata_t* obj);
int pe_metadata_del(pe_metadata_t* obj);
// 1 when names are loosely equal, extents equal (pe_gcs_extent_eq),
// accuracies equal under pe_eq and area codes equal.
int pe_metadata_eq(const pe_metadata_t* a, const pe_metadata_t* b);
// The extent inside the object (borrowed), or null.
const pe_gcs_extent_t* pe_metadata_gcs_extent_ptr(const pe_metadata_t* obj);
// Copies the extent into out (all zero when not a metadata object).
void pe_metadata_gcs_extent(const pe_metadata_t* obj, pe_gcs_extent_t* out);
double pe_metadata_accuracy(const pe_metadata_t* obj);  // 999 when not metadata
int pe_metadata_areacode(const pe_metadata_t* obj);     // 0 when not metadata
PELLTIDE_PE_DECLARE_HEADER_FAMILY(metadata, pe_metadata_t)
pe_authority_t* pe_metadata_authority(pe_metadata_t* obj);
pe_authority_t* pe_metadata_authority_set(pe_metadata_t* obj, pe_authority_t* authority);
// «METADATA["name",llon,slat,rlon,nlat,primem,factor,accuracy,areacode]».
PELLTIDE_PE_DECLARE_TEXT_FAMILY(metadata, pe_metadata_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
