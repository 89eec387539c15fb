// The natives of the two message processor classes
// (com.kaldo.core.internal.symbol.advanced.MessageProcessorInternal and
// com.kaldo.core.symbol.advanced.MessageProcessorAbstract): processors made
// over a group layer with the Java group's add-graphics-layer callback,
// messages processed from an identifier and an attribute JSON array, and
// graphics and messages read back as texts. Calling Java thread; the
// processor's own lock guards it. Processor handles live for the process.
#include "military/processing/message_processor.h"

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/map/add_graphics_layer_request.h"
#include "jni/map/layer_handle.h"
#include "jni/symbol/dictionary_adapters.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/layers/group_layer.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/values/property_set.h"

namespace {

using namespace Kaldo_pelltide;
using Map_renderer::Message_processor;
using Processor_ptr_ = std::shared_ptr<Message_processor>;

// What a Java handle stands for. A handle can be live and still have no processor; the natives
// then answer with their empty value, as they do for handle 0.
struct Message_processor_handle_ {
  Processor_ptr_ processor;  // empty for a type without a processor
};

// The registry is created at first use, which C++ makes safe between threads, and is deliberately
// left on the heap without a delete: no destructor runs at process exit while a Java thread may
// still be inside one of the natives.
Pelltide_java::Handle_registry<Message_processor_handle_>& message_processor_handles_() {
  static auto* const registry =
      new Pelltide_java::Handle_registry<Message_processor_handle_>("Invalid message processor handle.");
  return *registry;
}

// The processor of a live handle; null for 0 and for a type without one.
Processor_ptr_ message_processor_(jlong handle) {
  // The shared pointer is copied out of the record, so the work on the processor happens after the
  // registry read has ended.
  return message_processor_handles_().read(handle, Processor_ptr_(),
                                           [](const Message_processor_handle_& record) { return record.processor; });
}

// Runs body(processor) with the standard translation; `none` when there is
// no processor.
template <class Result, class Body>
Result with_processor_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  // The local pointer keeps the processor alive for the whole body. Result is deduced from none
  // alone, which is why callers write jstring(nullptr) or jint(0): a bare nullptr would make
  // Result std::nullptr_t, and no string could be returned.
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    const Processor_ptr_ processor = message_processor_(handle);
    return processor ? body(*processor) : none;
  });
}

// Only engine exceptions reach Java (with their message); a standard one
// of a processor's creation is the engine's too.
template <class Result, class Body>
Result engine_errors_only_(JNIEnv* env, Result failed, Body&& body) {
  // Used by the two create natives in place of guarded. No other exception type is caught here, so
  // body has to turn any other failure into a Java exception itself, as message_processor_create_
  // does with the std::invalid_argument of a callback handle.
  try {
    return body();
  } catch (const Pelltide_java::Java_exception_pending&) {
    // The Java exception is already raised; Java sees it as soon as the native returns, and the
    // value given back then does not matter.
    return failed;
  } catch (const std::shared_ptr<Common::Exception>& e) {
    // An exception already pending in Java is kept, since JNI does not allow raising another over
    // it. The engine throws its exceptions as shared pointers, and an empty one gives a null
    // message.
    if (!env->ExceptionCheck()) Pelltide_java::throw_java_runtime_exception(env, e ? e->what() : nullptr);
    return failed;
  }
}

// Never refuses a type. The comparison is exact, so "Mil2525C", an empty text and "app6b" in lower
// case all give mil2525c.
Message_processor::Processor_type message_processor_type_(const std::string& type) {
  if (type == "App6B") return Message_processor::Processor_type::app6b;
  if (type == "Simple") return Message_processor::Processor_type::simple;
  return Message_processor::Processor_type::mil2525c;
}

// Checks in the order group, callback, path, and creates the processor only when all three have
// passed. A group or callback handle of 0 gives 0 without an exception; a handle that is not live,
// or names the wrong kind of object, raises one.
jlong message_processor_create_(JNIEnv* env, jstring type, jlong group_layer, jlong callback, jstring dictionary_path,
                                double global_scale_factor) {
  // The handles are checked first: a handle that is not live is no group or
  // callback at all.
  const auto processor_type = message_processor_type_(Pelltide_java::jstring_to_string(env, type));
  if (group_layer == 0) return 0;
  if (!Pelltide_java::layer_handles().live(group_layer)) {
    return Pelltide_java::raise_runtime_exception(env, "Group_layer does not exist.", jlong(0));
  }
  // A live handle may name a layer of another kind. The cast then gives null, and Java gets the
  // same message as for a dead handle.
  const auto group = std::dynamic_pointer_cast<Map_renderer::Group_layer>(Pelltide_java::layer_from_handle(group_layer));
  if (!group) return Pelltide_java::raise_runtime_exception(env, "Group_layer does not exist.", jlong(0));
  if (callback == 0) return 0;
  std::shared_ptr<Pelltide_java::JNI_add_graphics_layer_request_callback> add_layer;
  // The exception is swallowed on purpose: add_layer stays null, and the test below gives an
  // unknown callback the same message as an empty one. Left alone, it would pass through
  // engine_errors_only_, which does not catch it.
  try {
    add_layer = Pelltide_java::add_graphics_layer_request_from_handle(callback);
  } catch (const std::invalid_argument&) {
  }
  if (!add_layer) {
    return Pelltide_java::raise_runtime_exception(env, "JNI_add_graphics_layer_request_callback does not exist.",
                                                  jlong(0));
  }
  const std::string path = Pelltide_java::jstring_to_string(env, dictionary_path);
  // Empty is the default folder, as for a symbol dictionary; a blank one
  // would be a folder of an invisible name. Raised here: only the engine's
  // exceptions are translated on this road.
  if (!path.empty() && Pelltide_java::is_java_blank(path)) {
    return Pelltide_java::raise_runtime_exception(
        env, Pelltide_java::blank_path_refusal(Pelltide_java::symbol_dictionary_path).c_str(), jlong(0));
  }
  // If create throws, the record is freed here and no handle is given out. If it returns an empty
  // pointer, the record is registered all the same, and Java gets a handle whose natives answer
  // with their empty values. The registry owns the record from add on.
  auto record = std::make_unique<Message_processor_handle_>();
  record->processor = Message_processor::create(processor_type, add_layer, nullptr, group, path, global_scale_factor);
  return message_processor_handles_().add(std::move(record));
}

// The message of the two Java texts: "_ID" the identifier, the rest the
// attribute JSON array's entries, every value a string.
void message_property_set_from_java(JNIEnv* env, jstring message_id, jstring attributes_json,
                                    Map_renderer::Property_set& message) {
  // What the caller's set held before is dropped. The identifier goes in ahead of the attributes,
  // and a null attribute text leaves a message made of the identifier alone.
  message = Map_renderer::Property_set();
  message.set_property(Message_processor::msg_id, Map_renderer::Variant(Pelltide_java::jstring_to_string(env, message_id)));
  if (attributes_json != nullptr) {
    Pelltide_java::property_set_from_json(message, Pelltide_java::jstring_to_string(env, attributes_json));
  }
}

// Whether the message says what to do: the first property whose name matches the action name
// decides, and later ones are not looked at. Its value must be a string that is not empty, so
// "update" passes, while "" and a number do not.
bool message_has_action_(const Map_renderer::Property_set& message) {
  for (const std::string& name : message.names()) {
    // Names are matched by message_names_equal, not with ==, so the value is then read under the
    // name as the message itself spells it.
    if (!Map_renderer::message_names_equal(name, Message_processor::msg_action)) continue;
    const Map_renderer::Variant& value = message.property(name);
    return value.value_type() == Map_renderer::type_string && !value.value_as_const_string_ref().empty();
  }
  return false;
}

// The graphic's geometry JSON, symbol JSON ("" without a symbol, kept as an
// empty Java string), attribute JSON, info template and, with `with_id`, its
// id; an empty array for a message without graphic.
jobjectArray message_graphic_(JNIEnv* env, Message_processor& processor, jstring message_id, bool with_id) {
  // Java reads the array by position: 0 geometry, 1 symbol, 2 attributes, 3 info template, 4 the
  // id. A missing geometry or symbol therefore puts in an empty text and does not shorten the
  // array. The length is 5 with the id and 4 without; 0 means that there is no graphic.
  const std::shared_ptr<Map_renderer::Graphic> graphic =
      processor.get_graphic(Pelltide_java::jstring_to_string(env, message_id));
  if (!graphic) return Pelltide_java::strings_to_java_array(env, {});
  const auto json = Geometry::Operator_export_to_JSON::from_engine(*Geometry::Operator_factory_local::get_instance());
  std::vector<std::string> texts;
  texts.push_back(graphic->geometry() ? json->execute(0, graphic->geometry().get(), nullptr, nullptr) : std::string());
  // Bound by reference and used again after the array is made; graphic is held until the function
  // returns, which keeps its symbol alive.
  const std::shared_ptr<Map_renderer::Symbol>& symbol = graphic->query_symbol();
  texts.push_back(symbol ? symbol->to_JSON() : std::string());
  texts.push_back(Pelltide_java::attributes_to_json(graphic->get_attributes()));
  texts.push_back(graphic->info_template_string());
  if (with_id) texts.push_back(std::to_string(graphic->id()));
  jobjectArray array = Pelltide_java::strings_to_java_array(env, texts);
  // Slot 1 is overwritten with a string made here, so its content does not depend on how
  // strings_to_java_array renders an empty text. The geometry slot gets no such treatment.
  if (!symbol) {
    Pelltide_java::Local_ref<jstring> empty(env, env->NewStringUTF(""));
    // NewStringUTF returns null with an OutOfMemoryError pending. Throwing stops further JNI calls
    // and leaves that error to Java.
    if (!empty) throw Pelltide_java::Java_exception_pending{};
    env->SetObjectArrayElement(array, 1, empty.get());
  }
  return array;
}

// The last step for both ways of asking, by message identifier and by graphic id. A refusal by the
// processor becomes a Java runtime exception together with a null string, so null without an
// exception means that there was no processor.
jstring message_from_(JNIEnv* env, Message_processor& processor, const std::string& message_id) {
  Map_renderer::Property_set message;
  if (!processor.create_message_from(message_id, message)) {
    return Pelltide_java::raise_runtime_exception(env, "Failed to create the message.", jstring(nullptr));
  }
  return Pelltide_java::property_set_to_jstring(env, message);
}

// Goes from graphic id to message identifier and from there to the text. The lookup's own result
// is not tested: the identifier is passed on as it stands, and message_from_ raises when the
// processor can make no message of it.
jstring message_from_graphic_(JNIEnv* env, Message_processor& processor, jint graphic_id) {
  std::string message_id;
  processor.get_message_id(graphic_id, message_id);
  return message_from_(env, processor, message_id);
}

// The reference is built inside the body, so a failure to read it goes through the standard
// translation, and without a processor wkid and wkt are not read at all. The 0 is only a filler.
void set_default_spatial_reference_(JNIEnv* env, jlong handle, jint wkid, jstring wkt) {
  with_processor_(env, handle, 0, [&](Message_processor& processor) {
    processor.set_default_spatial_reference(Pelltide_java::spatial_reference_from_java(env, wkid, wkt));
    return 0;
  });
}

// Null means no processor; a processor that reports no types gives an array without elements.
jobjectArray message_types_(JNIEnv* env, jlong handle) {
  return with_processor_(env, handle, jobjectArray(nullptr), [&](Message_processor& processor) {
    std::vector<std::string> types;
    processor.get_message_types(types);
    return Pelltide_java::strings_to_java_array(env, types);
  });
}

}  // namespace

extern "C" {

// com.kaldo.core.internal.symbol.advanced.MessageProcessorInternal

JNIEXPORT jlong JNICALL Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeCreateMessageProcessor(
    JNIEnv* env, jclass, jstring type, jlong group_layer, jlong callback, jstring dictionary_path,
    jdouble global_scale_factor) {
  // A result of 0 has two meanings: with a Java exception pending, creation failed; without one,
  // the group or callback handle was 0.
  return engine_errors_only_(env, jlong(0), [&] {
    return message_processor_create_(env, type, group_layer, callback, dictionary_path, global_scale_factor);
  });
}

JNIEXPORT void JNICALL
Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeSetDefaultSpatialReference(
    JNIEnv* env, jclass, jlong handle, jint wkid, jstring wkt) {
  set_default_spatial_reference_(env, handle, wkid, wkt);
}

JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeGetDefaultSpatialReference(
    JNIEnv* env, jclass, jlong handle) {
  // Two texts, the id in decimal and the reference's own text, so an id of 4326 arrives as "4326".
  // Null when no default is set. The lambda names its return type because a bare nullptr and an
  // array would not deduce to one type.
  return with_processor_(env, handle, jobjectArray(nullptr), [&](Message_processor& processor) -> jobjectArray {
    const auto reference = processor.get_default_spatial_reference();
    if (!reference) return nullptr;
    return Pelltide_java::strings_to_java_array(env, {std::to_string(reference->get_ID()), reference->get_text()});
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeGetGraphicID(
    JNIEnv* env, jclass, jlong handle, jstring message_id) {
  // The id is used only when the lookup succeeds; an unknown message gives 0, the same as no
  // processor.
  return with_processor_(env, handle, jint(0), [&](Message_processor& processor) {
    int id = 0;
    return processor.get_graphic_id(Pelltide_java::jstring_to_string(env, message_id), id) ? jint(id) : jint(0);
  });
}

JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeGetMessageTypes(JNIEnv* env, jclass,
                                                                                          jlong handle) {
  return message_types_(env, handle);
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeGetGraphic(
    JNIEnv* env, jclass, jlong handle, jstring message_id) {
  // True asks for the id as a fifth text, which the other class's native leaves out.
  return with_processor_(env, handle, jobjectArray(nullptr), [&](Message_processor& processor) {
    return message_graphic_(env, processor, message_id, true);
  });
}

JNIEXPORT jboolean JNICALL
Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeProcessMessage(
    JNIEnv* env, jclass, jlong handle, jstring message_id, jstring attributes_json) {
  // The message goes to the processor with or without an action, unlike in
  // MessageProcessorAbstract, which refuses one without.
  return with_processor_(env, handle, jboolean(JNI_FALSE), [&](Message_processor& processor) {
    Map_renderer::Property_set message;
    message_property_set_from_java(env, message_id, attributes_json, message);
    return processor.process_message(message) ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeCreateMessageFrom(
    JNIEnv* env, jclass, jlong handle, jstring message_id) {
  return with_processor_(env, handle, jstring(nullptr), [&](Message_processor& processor) {
    return message_from_(env, processor, Pelltide_java::jstring_to_string(env, message_id));
  });
}

JNIEXPORT jstring JNICALL
Java_com_kaldo_core_internal_symbol_advanced_MessageProcessorInternal_nativeCreateMessageFromGraphicID(
    JNIEnv* env, jclass, jlong handle, jint graphic_id) {
  // The number is the kind nativeGetGraphicID returns. Its 0 for an unknown message is not singled
  // out here and is looked up like any other id.
  return with_processor_(env, handle, jstring(nullptr),
                         [&](Message_processor& processor) { return message_from_graphic_(env, processor, graphic_id); });
}

// com.kaldo.core.symbol.advanced.MessageProcessorAbstract

JNIEXPORT jlong JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeCreateMessageProcessor(
    JNIEnv* env, jclass, jstring type, jlong group_layer, jlong callback, jstring dictionary_path) {
  // This class has no scale parameter, so its processors are made with a factor of 1.0.
  return engine_errors_only_(env, jlong(0), [&] {
    return message_processor_create_(env, type, group_layer, callback, dictionary_path, 1.0);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeSetDefaultSpatialReference(
    JNIEnv* env, jclass, jlong handle, jint wkid, jstring wkt) {
  set_default_spatial_reference_(env, handle, wkid, wkt);
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeGetDefaultSpatialReference(
    JNIEnv* env, jclass, jlong handle) {
  // Only the id crosses to Java, not the text; 0 covers both no processor and no default
  // reference.
  return with_processor_(env, handle, jint(0), [](Message_processor& processor) {
    const auto reference = processor.get_default_spatial_reference();
    return reference ? jint(reference->get_ID()) : jint(0);
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeGetMessageTypes(
    JNIEnv* env, jclass, jlong handle) {
  return message_types_(env, handle);
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeGetGraphic(
    JNIEnv* env, jclass, jlong handle, jstring message_id) {
  // False leaves out the id, so Java gets four texts.
  return with_processor_(env, handle, jobjectArray(nullptr), [&](Message_processor& processor) {
    return message_graphic_(env, processor, message_id, false);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeProcessMessage(
    JNIEnv* env, jclass, jlong handle, jstring message_id, jstring attributes_json) {
  // The action is checked after the attributes have been read, since it arrives among them. A
  // message without one returns false before the processor sees it, and Java cannot tell this from
  // a message the processor turned down.
  return with_processor_(env, handle, jboolean(JNI_FALSE), [&](Message_processor& processor) {
    Map_renderer::Property_set message;
    message_property_set_from_java(env, message_id, attributes_json, message);
    if (!message_has_action_(message)) return jboolean(JNI_FALSE);
    return processor.process_message(message) ? jboolean(JNI_TRUE) : jboolean(JNI_FALSE);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeCreateMessageFrom(
    JNIEnv* env, jclass, jlong handle, jstring message_id) {
  return with_processor_(env, handle, jstring(nullptr), [&](Message_processor& processor) {
    return message_from_(env, processor, Pelltide_java::jstring_to_string(env, message_id));
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_symbol_advanced_MessageProcessorAbstract_nativeCreateMessageFromGraphicID(
    JNIEnv* env, jclass, jlong handle, jint graphic_id) {
  // A failure at either lookup ends in the one exception that message_from_ raises.
  return with_processor_(env, handle, jstring(nullptr),
                         [&](Message_processor& processor) { return message_from_graphic_(env, processor, graphic_id); });
}

}  // extern "C"
