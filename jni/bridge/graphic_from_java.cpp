// Graphics from Java arguments.
#include "jni/bridge/graphic_from_java.h"

#include "geometry/model/geometry.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/symbol_json.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

// The rest of create_graphic once the symbol is read.
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic_(JNIEnv* env, Shape_bytes_reader& read_shape,
                                                          std::shared_ptr<Map_renderer::Symbol> symbol,
                                                          jbyteArray geometry, const std::string& popup_json,
                                                          const std::string& attributes_json, int draw_index) {
  // The shape is read before the graphic exists, so a failed import throws with no half-filled
  // graphic to discard. The symbol has been read earlier still, as an argument of the call.
  const auto shape = geometry != nullptr ? read_shape(env, geometry) : nullptr;
  auto graphic = Map_renderer::Graphic_2D::create();
  if (!graphic) return nullptr;
  // A null array and a buffer that yields a null shape both end here with no geometry set; neither
  // is an error.
  if (shape) graphic->set_geometry(shape);
  if (symbol) graphic->set_symbol(std::move(symbol));
  // Only empty text skips this step. The two characters {} are not empty, so they are parsed and
  // their result is set.
  if (!attributes_json.empty()) graphic->set_attributes(attributes_from_json(attributes_json));
  if (!popup_json.empty()) set_info_template_from_json(*graphic, popup_json);
  // Set in every case, 0 included, unlike the optional parts above.
  graphic->set_draw_index(draw_index);
  return graphic;
}

}  // namespace

// Overload resolution picks between the two versions by the type of the symbol text: a std::string
// selects this one, a std::string_view the other. A plain character pointer converts equally well
// to both and would be ambiguous, so a caller must name one of the types.
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic(JNIEnv* env, Shape_bytes_reader& read_shape,
                                                         Symbol_json_reader& read_symbol, std::string symbol_json,
                                                         jbyteArray geometry, const std::string& popup_json,
                                                         const std::string& attributes_json, int draw_index) {
  // read_symbol runs while the arguments are evaluated, before the body of create_graphic_, so a
  // symbol failure passes through before the shape buffer is touched.
  return create_graphic_(env, read_shape, read_symbol(std::move(symbol_json)), geometry, popup_json,
                         attributes_json, draw_index);
}

std::shared_ptr<Map_renderer::Graphic_2D> create_graphic(JNIEnv* env, Shape_bytes_reader& read_shape,
                                                         Symbol_json_reader& read_symbol,
                                                         std::string_view symbol_json, jbyteArray geometry,
                                                         const std::string& popup_json,
                                                         const std::string& attributes_json, int draw_index) {
  return create_graphic_(env, read_shape, read_symbol(symbol_json), geometry, popup_json, attributes_json,
                         draw_index);
}

// Makes both readers for this one graphic, so the import operator is looked up on each call. Code
// that builds many graphics should keep one pair of readers and call create_graphic itself.
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic_from_java(JNIEnv* env, jstring symbol_json,
                                                                   jbyteArray geometry, jstring popup_json,
                                                                   jstring attributes_json, int draw_index) {
  Shape_bytes_reader read_shape;
  Symbol_json_reader read_symbol;
  // The converted texts are temporaries that live until create_graphic returns, which keeps its
  // reference parameters for the popup and attribute text valid throughout.
  return create_graphic(env, read_shape, read_symbol, jstring_to_string(env, symbol_json), geometry,
                        jstring_to_string(env, popup_json), jstring_to_string(env, attributes_json), draw_index);
}

std::shared_ptr<Map_renderer::Graphic_2D> create_graphic_from_java_default(JNIEnv* env, jstring symbol_json,
                                                                           jbyteArray geometry, jstring popup_json,
                                                                           jstring attributes_json) {
  return create_graphic_from_java(env, symbol_json, geometry, popup_json, attributes_json, 0);
}

std::shared_ptr<Map_renderer::Graphic_2D> create_symbol_graphic(JNIEnv* env, jstring symbol_json,
                                                                jbyteArray geometry) {
  Shape_bytes_reader read_shape;
  Symbol_json_reader read_symbol;
  // The two empty strings make create_graphic_ skip the attributes and the info template.
  return create_graphic(env, read_shape, read_symbol, jstring_to_string(env, symbol_json), geometry,
                        std::string(), std::string(), 0);
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
