#pragma once
// The OGC well-known text (WKT1, OGC 01-009) of projected systems as GDAL
// writes it into GeoPackages and .prj files, read into the engine's
// projections: the method and parameter names the engine lacks, and the
// methods whose OGC parameters stand in other slots, or mean other things,
// than those of the engine's projection (Mercator_1SP's scale factor, the
// two variants of Polar_Stereographic, Krovak's axes). Read-only tables;
// any thread.

#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_geogcs_t;
struct pe_parameter_t;
struct pe_projection_t;

// The engine projection an OGC method name stands for (loose comparison),
// where the engine knows it under another name; null else.
const char* pe_ogc_wkt1_projection_name(const char* name);

// The engine parameter an OGC parameter name stands for, where the engine
// knows it under another name ("latitude_of_point_1"); null else.
const char* pe_ogc_wkt1_parameter_name(const char* name);

// After a projected system's parts are read: for the method written as
// `written` (the PROJECTION element's name as read), its parameters moved
// into the engine projection's slots and converted, and the projection
// replaced where one OGC method stands for several of the engine's. Only
// slots the text left empty are filled, so a text in the engine's own
// names of the same method is left as it is. Angular values are in the
// unit of geogcs, whose spheroid Mercator_1SP's conversion reads. Returns 1;
// 0 with error 424 (under function, for the system `name`) when the values
// have no engine form (a Mercator_1SP scale factor above 1), leaving the
// parts to the caller.
int pe_ogc_wkt1_read_projcs(const char* written, const pe_geogcs_t* geogcs, pe_projection_t** projection,
                            pe_parameter_t* parameters[16], const char* name, const char* function, pe_err_t* err);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
