// The natives of com.kaldo.core.symbol.advanced.SymbolDictionaryImpl and
// SymbolDictionary: military symbol dictionaries searched by keywords and
// filters, their metadata and symbol properties as JSON, and symbol images
// drawn into Android bitmaps (RGBA 8888 only). Any Java thread; the
// adapters come from the guarded registry.
#include <jni.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/runtime_environment.h"
#include "hal/image/image_argb_32.h"
#include "jni/bridge/attribute_json.h"
#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/symbol/dictionary_adapters.h"
#include "jni/symbol/dictionary_filter_json.h"
#include "military/dictionary/symbol_dictionary.h"
#include "military/symbols/dictionary_search.h"
#include "platform/android/bitmap.h"

namespace {

using namespace Kaldo_pelltide;
using Database_field = Cim_rule_engine::Symbol_dictionary::Database_field;
using Map_renderer::Dictionary_search;

// One search per Java handle. The search carries its keywords and filters from one call to the
// next, so each native that adds some must clear them again before it returns; calls on the same
// handle share that state.
struct Symbol_dictionary_holder_ {
  std::shared_ptr<Dictionary_search> search;
};

// Built by the first caller; C++ lets other threads wait until it is ready.
Pelltide_java::Handle_registry<Symbol_dictionary_holder_>& symbol_dictionary_holders_() {
  static Pelltide_java::Handle_registry<Symbol_dictionary_holder_> holders("Invalid symbol dictionary handle.");
  return holders;
}

// The search of a live handle; null for 0 and for a holder without one.
std::shared_ptr<Dictionary_search> symbol_dictionary_search_(jlong handle) {
  // Returns a copy of the shared pointer. If another thread releases the handle meanwhile, only
  // the registry's share goes, and the search lives until the running native is done with it.
  return symbol_dictionary_holders_().read(handle, std::shared_ptr<Dictionary_search>(),
                                           [](const Symbol_dictionary_holder_& holder) { return holder.search; });
}

// A JSON string of the text: the dictionaries' texts are written escaped,
// so a quote or backslash in a name keeps the document readable.
std::string symbol_dictionary_quoted_(const std::string& text) {
  return "\"" + Pelltide_java::escape_json_text(text) + "\"";
}

// A comma goes before each text but the first: A and B give ["A","B"], and no texts give [].
std::string symbol_dictionary_quoted_list_(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? "," : "") + symbol_dictionary_quoted_(texts[i]);
  return out + "]";
}

// The text of one symbol property; empty when the symbol has none.
std::string symbol_dictionary_property_(Map_renderer::Military_dictionary_adapter& adapter,
                                        const std::string& symbol, Database_field field) {
  // Cleared on failure, so whatever the adapter may have written before it gave up is not passed
  // on. An unknown symbol and a missing property look the same to the caller.
  std::string value;
  if (!adapter.get_symbol_attribute(symbol, field, value)) value.clear();
  return value;
}

// The filter text's keywords and filters added to the search.
void symbol_dictionary_apply_filter_(Dictionary_search& search, const std::string& text) {
  // The whole text is parsed before the first keyword is added, so a malformed one throws with the
  // search still untouched.
  const Pelltide_java::Dictionary_filter filter = Pelltide_java::read_dictionary_filter(text);
  for (const std::string& keyword : filter.keywords) search.add_keyword(keyword);
  for (const auto& pair : filter.filters) search.add_filter(pair.first, pair.second);
}

// Draws at the bitmap's own size. A type without an adapter, a null or unsuitable bitmap, a
// missing image and a failed lock all return false without a Java exception from here.
jboolean symbol_dictionary_image_(JNIEnv* env, jstring type, jstring symbol_name, jobject bitmap) {
  return Pelltide_java::guarded(env, jboolean(JNI_FALSE), [&]() -> jboolean {
    const auto adapter = Pelltide_java::find_dictionary_adapter_from_java(env, type);
    if (!adapter || bitmap == nullptr) return JNI_FALSE;
    AndroidBitmapInfo info;
    // The format is checked before any drawing because the pixels are later copied as they are,
    // with no conversion: a 565 bitmap, for one, has two bytes to a pixel where this copy brings
    // four.
    if (AndroidBitmap_getInfo(env, bitmap, &info) != ANDROID_BITMAP_RESULT_SUCCESS ||
        info.format != ANDROID_BITMAP_FORMAT_RGBA_8888)
      return JNI_FALSE;
    // Made before the bitmap is locked, so a missing image or an exception leaves no lock behind.
    const auto image = adapter->get_symbol_image(Pelltide_java::jstring_to_string(env, symbol_name),
                                                 static_cast<int>(info.width), static_cast<int>(info.height));
    if (!image) return JNI_FALSE;
    void* pixels = nullptr;
    // From here the pixels stay pinned until the unlock. The limit for the copy is counted in
    // bytes from the stride, which may be longer than the visible row: stride 48 and height 10
    // allow 480 bytes, though ten pixels need only 40 a row. The cast makes the product a size_t,
    // so it is not worked out in 32 bits on a 64-bit platform.
    if (AndroidBitmap_lockPixels(env, bitmap, &pixels) != ANDROID_BITMAP_RESULT_SUCCESS) return JNI_FALSE;
    // Never more than the bitmap holds.
    image->copy_pixel_data(pixels, static_cast<std::size_t>(info.stride) * info.height);
    // Must follow each successful lock; it releases the pixels and tells Android that they have
    // changed.
    AndroidBitmap_unlockPixels(env, bitmap);
    return JNI_TRUE;
  });
}

}  // namespace

extern "C" {

// --- SymbolDictionaryImpl --------------------------------------------------------

JNIEXPORT jlong JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionaryImpl_nativeCreateDictionary(
    JNIEnv* env, jclass, jstring type, jstring path) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    // A null path gives 0 without an exception, while an empty one asks for the default folder.
    if (path == nullptr) return 0;
    const std::string kind = Pelltide_java::jstring_to_string(env, type);
    std::string folder = Pelltide_java::jstring_to_string(env, path);
    // Empty is the default folder; a blank one would be a folder of an
    // invisible name.
    if (!folder.empty()) Pelltide_java::refuse_blank_path(folder, Pelltide_java::symbol_dictionary_path);
    // Only the two known types have a default. For another type, or without a runtime environment,
    // folder stays empty; another type is then refused by create_dictionary_adapter.
    if (folder.empty()) {
      const auto environment = Common::Runtime_environment::query_instance();
      if (environment && kind == "Mil2525C") folder = environment->mil2525c_default_path();
      if (environment && kind == "App6B") folder = environment->app6b_default_path();
    }
    // Filled in for a known type only. With folder /data/sym and the reason "no file", the message
    // ends in "/data/sym: no file"; without a reason it ends after the folder.
    std::string failure;
    if (!Pelltide_java::create_dictionary_adapter(kind, folder, failure)) {
      // A dictionary file that is missing or damaged is named, with why.
      const std::string message = "Failed to initialize symbol dictionary. Check that the dictionary path exists. " +
                                  folder + (failure.empty() ? "" : ": " + failure);
      return Pelltide_java::raise_runtime_exception(env, message.c_str(), jlong(0));
    }
    // Fetched from the registry because the adapter there may be an earlier one. When the type was
    // registered before, the search runs over that first dictionary, and the path given now has no
    // effect on it.
    const auto adapter = Pelltide_java::find_dictionary_adapter(kind);
    if (!adapter)
      return Pelltide_java::raise_runtime_exception(env, "Failed to create symbol dictionary adapter.", jlong(0));
    // The adapter is shared, but each handle gets a search from its own create_search call. The
    // registry takes ownership of the holder and returns the number Java keeps.
    return symbol_dictionary_holders_().add(
        std::make_unique<Symbol_dictionary_holder_>(Symbol_dictionary_holder_{adapter->create_search()}));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionaryImpl_nativeReleaseDictionary(
    JNIEnv* env, jclass, jlong handle) {
  // Only the holder leaves the registry. The adapter stays registered, so the natives that take a
  // type and a symbol name go on working after each handle is released.
  Pelltide_java::guarded_void(env, [&] { symbol_dictionary_holders_().take(handle); });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionaryImpl_nativeFindSymbols(
    JNIEnv* env, jclass, jlong handle, jstring filter_json) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    const auto search = symbol_dictionary_search_(handle);
    if (!search) return nullptr;
    // Starts from no keywords and no filters, so only this call's filter text counts; a null text
    // searches without any.
    search->clear();
    std::vector<std::string> names;
    try {
      if (filter_json != nullptr) symbol_dictionary_apply_filter_(*search, Pelltide_java::jstring_to_string(env, filter_json));
      search->search("", names);
    } catch (...) {
      search->clear();
      throw;
    }
    // names is the caller's own vector, so clearing the search does not touch the result.
    search->clear();
    return Pelltide_java::strings_to_java_array(env, names);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionaryImpl_nativeGetMetadata(
    JNIEnv* env, jclass, jlong handle) {
  // Builds a document such as {"filters":[{"Category":["Air","Land"]}],"keywords":["tank"]}. Each
  // filter is an object of one member, as in the search's filter text, but with the list of its
  // possible values in place of a single one. It reads the search and adds nothing to it.
  return Pelltide_java::guarded(env, jstring(nullptr), [&]() -> jstring {
    const auto search = symbol_dictionary_search_(handle);
    if (!search) return nullptr;
    std::string json = "{\"filters\":[";
    const std::vector<std::string> filters = search->available_filters();
    for (std::size_t i = 0; i < filters.size(); ++i) {
      // A new vector for each filter, so no values carry over from the one before.
      std::vector<std::string> values;
      search->valid_values_for_filter(filters[i], values);
      json += (i ? ",{" : "{") + symbol_dictionary_quoted_(filters[i]) + ":" + symbol_dictionary_quoted_list_(values) + "}";
    }
    json += "],\"keywords\":" + symbol_dictionary_quoted_list_(search->all_available_keywords()) + "}";
    return Pelltide_java::string_to_jstring(env, json);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionaryImpl_nativeGetSymbolProperties(
    JNIEnv* env, jclass, jstring type, jstring symbol_name) {
  // Needs no handle, only a type whose dictionary has been created earlier in the process;
  // otherwise null.
  return Pelltide_java::guarded(env, jstring(nullptr), [&]() -> jstring {
    const auto adapter = Pelltide_java::find_dictionary_adapter_from_java(env, type);
    if (!adapter) return nullptr;
    const std::string name = Pelltide_java::jstring_to_string(env, symbol_name);
    // Quotes what it finds, so a missing property is written as "" and each member is present
    // whatever the symbol has.
    auto property = [&](Database_field field) {
      return symbol_dictionary_quoted_(symbol_dictionary_property_(*adapter, name, field));
    };
    // "keywords" is one string here, the tags as stored, where the metadata has an array. "values"
    // is an array of three objects with one member each, in fixed order.
    const std::string json = "{\"keywords\":" + property(Database_field::tags) + ",\"values\":[{\"Category\":" +
                             property(Database_field::category) + "},{\"SymbolID\":" +
                             property(Database_field::symbol_id) + "},{\"StyleFile\":" +
                             property(Database_field::style_file) + "}],\"GeometryConversionType\":" +
                             property(Database_field::geometry_conversion_type) +
                             ",\"GeometryType\":" + property(Database_field::geometry_type) + "}";
    return Pelltide_java::string_to_jstring(env, json);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionaryImpl_nativeGetSymbolImage(
    JNIEnv* env, jclass, jstring type, jstring symbol_name, jobject bitmap) {
  return symbol_dictionary_image_(env, type, symbol_name, bitmap);
}

// --- SymbolDictionary ----------------------------------------------------------

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetFilterNames(
    JNIEnv* env, jclass, jlong handle) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    const auto search = symbol_dictionary_search_(handle);
    return search ? Pelltide_java::strings_to_java_array(env, search->available_filters()) : nullptr;
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetFilterValues(
    JNIEnv* env, jclass, jlong handle, jstring filter_name) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    const auto search = symbol_dictionary_search_(handle);
    if (!search) return nullptr;
    // Starts empty, so a filter name for which the search fills in nothing gives an empty array,
    // not null.
    std::vector<std::string> values;
    search->valid_values_for_filter(Pelltide_java::jstring_to_string(env, filter_name), values);
    return Pelltide_java::strings_to_java_array(env, values);
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetKeywords(
    JNIEnv* env, jclass, jlong handle) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    const auto search = symbol_dictionary_search_(handle);
    // Asks for a bounded part of the keywords, where nativeGetMetadata asks for all of them; the
    // two lists need not match.
    return search ? Pelltide_java::strings_to_java_array(env, search->available_keywords(0, 20)) : nullptr;
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetSymbolNames(
    JNIEnv* env, jclass, jlong handle, jobjectArray keywords, jobjectArray filter_names, jobjectArray filter_values) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    const auto search = symbol_dictionary_search_(handle);
    if (!search) return nullptr;
    // All three arrays are read before the search is touched, so a failed conversion or too few
    // values leaves nothing to clear.
    const std::vector<std::string> words = Pelltide_java::java_array_to_strings(env, keywords);
    const std::vector<std::string> names = Pelltide_java::java_array_to_strings(env, filter_names);
    const std::vector<std::string> values = Pelltide_java::java_array_to_strings(env, filter_values);
    // Each filter name needs its value.
    if (values.size() < names.size()) throw std::invalid_argument("Fewer filter values than filter names.");
    std::vector<std::string> found;
    // There is no clear beforehand, unlike in nativeFindSymbols: this relies on both natives
    // clearing the search on each way out, the exception path included. Without that, one call's
    // keywords would narrow the next call's result.
    try {
      for (const std::string& word : words) search->add_keyword(word);
      // Names and values are paired by position. With two names and three values, the third value
      // is left unused.
      for (std::size_t i = 0; i < names.size(); ++i) search->add_filter(names[i], values[i]);
      search->search("", found);
    } catch (...) {
      search->clear();
      throw;
    }
    search->clear();
    return Pelltide_java::strings_to_java_array(env, found);
  });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetSymbolImage(
    JNIEnv* env, jclass, jstring type, jstring symbol_name, jobject bitmap) {
  return symbol_dictionary_image_(env, type, symbol_name, bitmap);
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetSymbolKeywords(
    JNIEnv* env, jclass, jstring type, jstring symbol_name) {
  // Gives the tags as plain text, without the JSON quoting of nativeGetSymbolProperties. A symbol
  // without tags gives an empty text; null means that the type has no adapter.
  return Pelltide_java::guarded(env, jstring(nullptr), [&]() -> jstring {
    const auto adapter = Pelltide_java::find_dictionary_adapter_from_java(env, type);
    if (!adapter) return nullptr;
    return Pelltide_java::string_to_jstring(
        env, symbol_dictionary_property_(*adapter, Pelltide_java::jstring_to_string(env, symbol_name),
                                         Database_field::tags));
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_symbol_advanced_SymbolDictionary_nativeGetSymbolValues(
    JNIEnv* env, jclass, jstring type, jstring symbol_name) {
  // A String[3][2] of label and value. The labels "ID" and "Style" differ from "SymbolID" and
  // "StyleFile" in the JSON form, though the fields behind them are the same.
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    const auto adapter = Pelltide_java::find_dictionary_adapter_from_java(env, type);
    if (!adapter) return nullptr;
    const std::string name = Pelltide_java::jstring_to_string(env, symbol_name);
    const std::pair<const char*, Database_field> rows[] = {
        {"Category", Database_field::category}, {"ID", Database_field::symbol_id}, {"Style", Database_field::style_file}};
    // The JNI name of String[], the element type of the outer array, which makes the result a
    // String[][].
    Pelltide_java::Local_ref<jclass> pair_class(env, env->FindClass("[Ljava/lang/String;"));
    if (!pair_class) throw Pelltide_java::Java_exception_pending();
    jobjectArray result = env->NewObjectArray(3, pair_class.get(), nullptr);
    // Null comes with a Java exception pending, so no further JNI call may be made.
    if (result == nullptr) throw Pelltide_java::Java_exception_pending();
    // The bound must match the number of rows above and the size of the array. Each inner array's
    // local reference is dropped at the end of its turn, because the outer array then holds the
    // inner one itself.
    for (jsize i = 0; i < 3; ++i) {
      Pelltide_java::Local_ref<jobjectArray> pair(
          env, Pelltide_java::strings_to_java_array(
                   env, {rows[i].first, symbol_dictionary_property_(*adapter, name, rows[i].second)}));
      env->SetObjectArrayElement(result, i, pair.get());
    }
    return result;
  });
}

}  // extern "C"
