// Spatial references from the (well-known ID, well-known text) pair the
// natives take. The references are the engine's shared, cached ones.
#pragma once

#include <jni.h>

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}  // namespace Geometry

namespace Pelltide_java {

/// An ID of 1 or more gives the reference of the ID (the text is not looked
/// at); otherwise a non-null text, an empty one included, gives the
/// reference of the text; otherwise none. The engine's failures for IDs and
/// texts it cannot use pass through.
std::shared_ptr<Geometry::Spatial_reference> spatial_reference_from_java(JNIEnv* env, int wkid, jstring wkt);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
