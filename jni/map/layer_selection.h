// What the graphics-layer and local feature layer natives share: the
// selection colour as Java holds it, the layer renderer to and from Java
// (with the dictionary renderer reference), and the pick count limit.
#pragma once

#include <jni.h>

#include <memory>

#include "map_renderer/layers/layer.h"
#include "map_renderer/renderers/renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
class Dictionary_renderer;
}
namespace Pelltide_java {

/// The count limit of a pick asked with a negative one.
constexpr int default_pick_count = 10;

/// The layer's selection colour as a Java int, bytes red, green, blue,
/// alpha from the low end (0xAABBGGRR).
jint stored_selection_colour(const Map_renderer::Layer& layer);
/// Stores the colour, and marks the layer changed, only when it differs.
void store_selection_colour(Map_renderer::Layer& layer, jint colour);

/// The renderer of a renderer JSON text; none for a null string. A
/// dictionary renderer reference gives the renderer it names (see
/// referenced_dictionary_renderer) and one that names none throws
/// std::invalid_argument "No dictionary renderer has the handle N.". A text
/// that does not parse throws std::invalid_argument "The renderer is not
/// valid JSON: <the parser's message and position>" (caller_json.h).
std::shared_ptr<Map_renderer::Renderer> renderer_from_java(JNIEnv* env, jstring renderer_json);
/// The renderer as Java bytes: the dictionary renderer reference
/// {"type":"dictionary","handle":N} for a dictionary renderer (N its
/// address, which the DictionaryRenderer natives then accept), its renderer
/// JSON otherwise; null for none.
jbyteArray renderer_to_java_bytes(JNIEnv* env, const std::shared_ptr<Map_renderer::Renderer>& renderer);

/// The dictionary renderer whose address a reference handed to Java gave,
/// while some layer still keeps it; null for any other number.
std::shared_ptr<Map_renderer::Dictionary_renderer> referenced_dictionary_renderer(jlong address);

/// A new holder of a shared reference to the renderer (the C-level helper's
/// handle, never released by a native).
jlong make_dictionary_renderer_holder(std::shared_ptr<Map_renderer::Dictionary_renderer> renderer);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
