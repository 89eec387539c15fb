// The selection colour, renderer and dictionary renderer reference shared by
// the graphics-layer and local feature layer natives.
#include "jni/map/layer_selection.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/json_parser.h"
#include "common/mutex.h"
#include "jni/bridge/caller_json.h"
#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "military/symbols/dictionary_renderer.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

// The dictionary renderers whose address went to Java, by that address. A
// Java number is taken as a renderer only when it is one of these and the
// renderer still lives, so a stale or made-up number reaches nothing; a
// renderer that dies leaves an expired entry, dropped when one is added.
class Dictionary_renderer_references_ {
 public:
  void add(const std::shared_ptr<Map_renderer::Dictionary_renderer>& renderer) {
    Common::Mutex_lock lock(mutex_);
    for (auto entry = entries_.begin(); entry != entries_.end();)
      entry = entry->second.expired() ? entries_.erase(entry) : std::next(entry);
    entries_[address_of(renderer.get())] = renderer;
  }
  std::shared_ptr<Map_renderer::Dictionary_renderer> find(jlong address) const {
    Common::Mutex_lock lock(mutex_);
    const auto found = entries_.find(address);
    return found == entries_.end() ? nullptr : found->second.lock();
  }
  static jlong address_of(const Map_renderer::Dictionary_renderer* renderer) {
    return static_cast<jlong>(reinterpret_cast<std::intptr_t>(renderer));
  }

 private:
  mutable Common::Mutex mutex_;
  std::map<jlong, std::weak_ptr<Map_renderer::Dictionary_renderer>> entries_ PELLTIDE_GUARDED_BY(mutex_);
};

Dictionary_renderer_references_& dictionary_renderer_references_() {
  static Dictionary_renderer_references_ references;
  return references;
}

const Caller_json renderer_text_{"The renderer", "a JSON object with \"type\""};

struct Dictionary_renderer_holder_ {
  std::shared_ptr<Map_renderer::Dictionary_renderer> renderer;
};

// Whether the renderer JSON is a dictionary renderer reference (an object of
// "type" "dictionary" with a "handle"), and then its handle as written and
// as a number (0, which names nothing, for a handle that is not an integer).
// The whole text is read: the parser's errors pass, text after the root
// among them.
bool dictionary_reference_handle_(const std::string& text, std::string& handle, jlong& address) {
  Common::JSON_parser parser(std::shared_ptr<const std::string>(std::shared_ptr<const void>(), &text));
  if (parser.next_token() != Common::JSON_parser::start_object) {
    finish_caller_root(parser, text);
    return false;
  }
  bool dictionary = false, has_handle = false;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    const auto value = parser.next_token();
    if (name == "type" && value == Common::JSON_parser::string_value) {
      dictionary = parser.current_string() == "dictionary";
    } else if (name == "handle") {
      has_handle = true;
      const bool number = value == Common::JSON_parser::int32_value || value == Common::JSON_parser::int64_value;
      address = number ? static_cast<jlong>(parser.current_int64_value()) : 0;
      const unsigned start = parser.current_token_start_index();
      parser.skip_children();
      handle = text.substr(start, parser.current_token_end_index() - start);
    }
    parser.skip_children();
  }
  finish_caller_root(parser, text);
  return dictionary && has_handle;
}

}  // namespace

jint stored_selection_colour(const Map_renderer::Layer& layer) {
  const Cim_rasterizer::Color_RGBA colour = layer.selection_color();
  const std::uint32_t value = std::uint32_t(colour.red) | std::uint32_t(colour.green) << 8 |
                              std::uint32_t(colour.blue) << 16 | std::uint32_t(colour.alpha) << 24;
  return static_cast<jint>(value);
}

void store_selection_colour(Map_renderer::Layer& layer, jint colour) {
  if (stored_selection_colour(layer) == colour) return;
  const auto value = static_cast<std::uint32_t>(colour);
  layer.set_selection_color(Cim_rasterizer::Color_RGBA(std::uint8_t(value), std::uint8_t(value >> 8),
                                                       std::uint8_t(value >> 16), std::uint8_t(value >> 24)));
  layer.set_changed_();
}

std::shared_ptr<Map_renderer::Renderer> renderer_from_java(JNIEnv* env, jstring renderer_json) {
  if (renderer_json == nullptr) return nullptr;
  const std::string text = jstring_to_string(env, renderer_json);
  return reading_caller_json(renderer_text_, text, [&]() -> std::shared_ptr<Map_renderer::Renderer> {
    std::string handle;
    jlong address = 0;
    // A reference as renderer_to_java_bytes wrote it stands for that
    // renderer; read as renderer JSON it would give an empty dictionary
    // renderer that draws nothing.
    if (dictionary_reference_handle_(text, handle, address)) {
      auto renderer = referenced_dictionary_renderer(address);
      if (!renderer) throw std::invalid_argument("No dictionary renderer has the handle " + handle + ".");
      return renderer;
    }
    return Map_renderer::Renderer::create(text);
  });
}

jbyteArray renderer_to_java_bytes(JNIEnv* env, const std::shared_ptr<Map_renderer::Renderer>& renderer) {
  if (!renderer) return nullptr;
  std::string text;
  if (const auto dictionary = std::dynamic_pointer_cast<Map_renderer::Dictionary_renderer>(renderer)) {
    dictionary_renderer_references_().add(dictionary);
    text = "{\"type\":\"dictionary\",\"handle\":" +
           std::to_string(Dictionary_renderer_references_::address_of(dictionary.get())) + "}";
  } else {
    text = renderer->to_JSON();
  }
  const auto length = static_cast<jsize>(text.size());
  jbyteArray bytes = env->NewByteArray(length);
  if (bytes == nullptr) throw Java_exception_pending();
  env->SetByteArrayRegion(bytes, 0, length, reinterpret_cast<const jbyte*>(text.data()));
  return bytes;
}

std::shared_ptr<Map_renderer::Dictionary_renderer> referenced_dictionary_renderer(jlong address) {
  if (address == 0) return nullptr;
  return dictionary_renderer_references_().find(address);
}

jlong make_dictionary_renderer_holder(std::shared_ptr<Map_renderer::Dictionary_renderer> renderer) {
  static Handle_registry<Dictionary_renderer_holder_> holders("Invalid dictionary renderer handle.");
  return holders.add(std::make_unique<Dictionary_renderer_holder_>(Dictionary_renderer_holder_{std::move(renderer)}));
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
