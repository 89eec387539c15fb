// The spatial reference of a Java (ID, text) pair.
#include "jni/bridge/spatial_reference_from_java.h"

#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/java_strings.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

std::shared_ptr<Geometry::Spatial_reference> spatial_reference_from_java(JNIEnv* env, int wkid, jstring wkt) {
  if (wkid >= 1) return Geometry::Spatial_reference::create(wkid);
  if (wkt == nullptr) return nullptr;
  return Geometry::Spatial_reference::create(jstring_to_string(env, wkt));
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
