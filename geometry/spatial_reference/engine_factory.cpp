#include "geometry/spatial_reference/engine_factory.h"

// The engine's databases are not part of the build yet: until they are, the
// engine knows no object by code, so every lookup finds nothing.

namespace Kaldo_pelltide {
namespace Geometry {
namespace Engine_factory {

void initialize() {}
void* coordsys(int) { return nullptr; }
void* vertcs(int) { return nullptr; }
void* unit(int) { return nullptr; }
void* areaunit(int) { return nullptr; }
int code_of(const void*) { return 0; }
void* linunit_to_areaunit(const void*) { return nullptr; }
void* areaunit_to_linunit(const void*) { return nullptr; }
bool replaced_code(int, int, int*) { return false; }

}  // namespace Engine_factory
}  // namespace Geometry
}  // namespace Kaldo_pelltide
