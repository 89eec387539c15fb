// Graphics built from what the Java side hands over: symbol JSON, a shape
// buffer, popup JSON, attribute JSON and a draw index. The graphic is the
// caller's; use within one native (the JNIEnv is the caller's).
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <string_view>

namespace Kaldo_pelltide {
namespace Map_renderer {
class Graphic_2D;
}

namespace Pelltide_java {

class Shape_bytes_reader;
class Symbol_json_reader;

/// A new graphic: the symbol of the symbol JSON, the geometry of the shape
/// buffer (none for null), the attributes when that text is not empty, the
/// info template when the popup text is not empty, and the draw index. Null
/// when no graphic can be made. Conversion failures pass through. The symbol
/// text is moved into the caller's symbol reader and the shape buffer read by
/// its shape reader (a bulk call makes one of each for all its graphics).
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic(JNIEnv* env, Shape_bytes_reader& read_shape,
                                                         Symbol_json_reader& read_symbol, std::string symbol_json,
                                                         jbyteArray geometry, const std::string& popup_json,
                                                         const std::string& attributes_json, int draw_index);
/// The same with the symbol text copied into the reader, for text the
/// caller keeps (a bulk call's text buffers).
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic(JNIEnv* env, Shape_bytes_reader& read_shape,
                                                         Symbol_json_reader& read_symbol,
                                                         std::string_view symbol_json, jbyteArray geometry,
                                                         const std::string& popup_json,
                                                         const std::string& attributes_json, int draw_index);

/// The same from Java strings (null: empty text).
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic_from_java(JNIEnv* env, jstring symbol_json,
                                                                   jbyteArray geometry, jstring popup_json,
                                                                   jstring attributes_json, int draw_index);
/// Draw index 0.
std::shared_ptr<Map_renderer::Graphic_2D> create_graphic_from_java_default(JNIEnv* env, jstring symbol_json,
                                                                           jbyteArray geometry, jstring popup_json,
                                                                           jstring attributes_json);
/// A graphic of a symbol and a geometry alone, draw index 0.
std::shared_ptr<Map_renderer::Graphic_2D> create_symbol_graphic(JNIEnv* env, jstring symbol_json,
                                                                jbyteArray geometry);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
