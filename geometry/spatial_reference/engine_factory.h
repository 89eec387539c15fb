// The engine's object factory as the spatial references reach it: objects by
// well-known code from the engine's databases, the code of a database object
// equal to a given one, unit correspondences and code changes. Every object
// returned belongs to the caller (free it with pe_object_del).
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {
namespace Engine_factory {

/// Starts the engine's databases with their default list; cheap
/// once started.
void initialize();

/// A horizontal coordinate system (geographic or projected), a vertical
/// coordinate system, a linear or angular unit, an area unit of that code;
/// null when the databases hold none.
void* coordsys(int code);
void* vertcs(int code);
void* unit(int code);
void* areaunit(int code);

/// The code of the database object equal to obj, 0 when there is none; obj
/// is left unchanged.
int code_of(const void* obj);

/// The area unit that corresponds to a linear unit and the reverse; null
/// when the unit has no counterpart.
void* linunit_to_areaunit(const void* linunit);
void* areaunit_to_linunit(const void* areaunit);

/// The code a current code replaced: true with *old_code set when the
/// databases record a change to code for objects of that engine type.
bool replaced_code(int type, int code, int* old_code);

}  // namespace Engine_factory
}  // namespace Geometry
}  // namespace Kaldo_pelltide
