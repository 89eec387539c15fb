// The natives of com.kaldo.core.tasks.geocode.LocalLocator: a locator file
// opened behind a checked handle, its fields, description and spatial
// reference, forward geocoding into LocatorGeocodeResult[] and reverse
// geocoding into one LocatorReverseGeocodeResult. Calling Java thread; the
// locator serialises its own geocoding calls, so a call holds only its own
// reference to the locator (a dispose on another thread waits for none).
#include <jni.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geocoding/locators/geocoder.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"

namespace {

using namespace Kaldo_pelltide;
using Geocoding::Address_candidate;
using Geocoding::Geocoder;
using Pelltide_java::Java_exception_pending;
using Pelltide_java::Local_ref;

struct Locator_handle_ {
  std::shared_ptr<Geocoder> geocoder;
};

// Never destroyed: locators still open at exit keep their files to the end.
Pelltide_java::Handle_registry<Locator_handle_>& locator_handles_() {
  static auto* registry = new Pelltide_java::Handle_registry<Locator_handle_>("Invalid locator handle.");
  return *registry;
}

// The locator of a live handle; null for 0. A handle that is not live (a
// disposed one, a made-up one) throws std::invalid_argument.
std::shared_ptr<Geocoder> locator_from_handle_(jlong handle) {
  return locator_handles_().read(handle, std::shared_ptr<Geocoder>(),
                                 [](Locator_handle_& record) { return record.geocoder; });
}

jstring locator_utf_(JNIEnv* env, const std::string& text) {
  jstring result = env->NewStringUTF(text.c_str());
  if (result == nullptr) throw Java_exception_pending{};
  return result;
}

// A String[] of the texts, each made by NewStringUTF (an empty text stays an
// empty String).
jobjectArray locator_texts_to_java_(JNIEnv* env, const std::vector<std::string>& texts) {
  jobjectArray array = Pelltide_java::new_java_object_array(env, "java/lang/String", static_cast<jsize>(texts.size()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Local_ref<jstring> element(env, locator_utf_(env, texts[i]));
    env->SetObjectArrayElement(array, static_cast<jsize>(i), element.get());
  }
  return array;
}

const char* locator_field_type_token_(std::uint8_t type) {
  switch (type) {
    case Geocoding::Field::unspecified:
      return "kaldoFieldTypeUnknown";
    case Geocoding::Field::text:
      return "kaldoFieldTypeString";
    case Geocoding::Field::integer:
      return "kaldoFieldTypeInteger";
    case Geocoding::Field::real:
      return "kaldoFieldTypeNumber";
    case Geocoding::Field::date:
      return "kaldoFieldTypeDate";
    case Geocoding::Field::object_id:
      return "kaldoFieldTypeOID";
    case Geocoding::Field::global_id:
      return "kaldoFieldTypeGlobalID";
    case Geocoding::Field::geometry:
      return "kaldoFeildTypeGeometry";  // the token Java callers compare with
    default:
      return "";
  }
}

void append_locator_field_(std::vector<std::string>& texts, const Geocoding::Field& field) {
  texts.push_back(field.name);
  texts.push_back(field.alias);
  texts.push_back(locator_field_type_token_(field.type));
  texts.push_back(field.required ? "true" : "false");
}

// Four texts per field: name, alias, type token, "true"/"false" required.
jobjectArray locator_fields_to_java_(JNIEnv* env, const std::vector<Geocoding::Field>& fields) {
  std::vector<std::string> texts;
  texts.reserve(4 * fields.size());
  for (const Geocoding::Field& field : fields) append_locator_field_(texts, field);
  return locator_texts_to_java_(env, texts);
}

// Key, value, key, value … in the map's order.
jobjectArray locator_attributes_to_java_(JNIEnv* env, const std::unordered_map<std::string, std::string>& attributes) {
  std::vector<std::string> texts;
  texts.reserve(2 * attributes.size());
  for (const auto& entry : attributes) {
    texts.push_back(entry.first);
    texts.push_back(entry.second);
  }
  return locator_texts_to_java_(env, texts);
}

// The locator's spatial reference as well-known text; null when it has none.
jstring locator_spatial_reference_text_(JNIEnv* env, const Geocoder& geocoder) {
  const auto reference = geocoder.get_spatial_reference();
  return reference ? Pelltide_java::string_to_jstring(env, reference->get_text()) : nullptr;
}

std::shared_ptr<Geometry::Spatial_reference> locator_out_reference_(JNIEnv* env, jstring text) {
  const std::string wkt = Pelltide_java::jstring_to_string(env, text);
  return wkt.empty() ? nullptr : Geometry::Spatial_reference::create(wkt);
}

// The candidate's score as the int setScore takes: rounded to the nearest,
// clamped to the int range (NaN gives 0).
jint locator_score_(double score) {
  if (!(score == score)) return 0;
  if (score >= static_cast<double>(std::numeric_limits<jint>::max())) return std::numeric_limits<jint>::max();
  if (score <= static_cast<double>(std::numeric_limits<jint>::min())) return std::numeric_limits<jint>::min();
  return static_cast<jint>(std::lround(score));
}

// memoryLimitMB megabytes in bytes, computed in 64 bits (the product
// passes 2^31 from 2,048 MB) and held within the settings' 32-bit range; a
// negative limit gives 0.
std::uint32_t locator_memory_limit_(jint megabytes) {
  const std::int64_t bytes = static_cast<std::int64_t>(megabytes) * 1048576;
  if (bytes <= 0) return 0;
  if (bytes > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(bytes);
}

// GeocodeException(code, message), the engine's message naming the file at
// fault, constructed and thrown; GeocodeException(code) for a class without
// that constructor.
void geocode_exception_to_java_(JNIEnv* env, const Geocoding::Geocode_exception& e) {
  Local_ref<jclass> type(env, env->FindClass("com/kaldo/core/tasks/geocode/GeocodeException"));
  if (!type) return;  // NoClassDefFoundError pending
  const jint code = static_cast<jint>(e.code);
  const jmethodID with_message = env->GetMethodID(type.get(), "<init>", "(ILjava/lang/String;)V");
  if (with_message != nullptr) {
    Local_ref<jstring> message(env, Pelltide_java::string_to_jstring(env, e.message));  // null when empty
    Local_ref<jobject> exception(env, env->NewObject(type.get(), with_message, code, message.get()));
    if (exception) env->Throw(static_cast<jthrowable>(exception.get()));
    return;
  }
  env->ExceptionClear();  // the NoSuchMethodError of the lookup
  const jmethodID constructor = env->GetMethodID(type.get(), "<init>", "(I)V");
  if (constructor == nullptr) return;
  Local_ref<jobject> exception(env, env->NewObject(type.get(), constructor, code));
  if (exception) env->Throw(static_cast<jthrowable>(exception.get()));
}

// The translation of the opening and geocoding natives: a Geocode_exception
// becomes GeocodeException(code); everything else takes the standard one.
template <class Result, class Body>
Result guarded_geocode_(JNIEnv* env, Result default_result, Body&& body) noexcept {
  return Pelltide_java::guarded(env, default_result, [&]() -> Result {
    try {
      return body();
    } catch (const Geocoding::Geocode_exception& e) {
      geocode_exception_to_java_(env, e);
      throw Java_exception_pending{};
    }
  });
}

template <class Result, class Body>
Result with_locator_(JNIEnv* env, jlong handle, Result none, Body&& body) {
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    const auto geocoder = locator_from_handle_(handle);
    return geocoder ? body(*geocoder) : none;
  });
}

// The address map of a geocode call: the single-line field's name to the
// first text, or the array's complete key/value pairs (the last of a
// repeated key wins, an odd last text is ignored).
std::unordered_map<std::string, std::string> locator_address_(const Geocoder& geocoder, bool single_line,
                                                              const std::vector<std::string>& texts) {
  std::unordered_map<std::string, std::string> address;
  if (single_line) {
    const Geocoding::Field* field = geocoder.get_single_line_field();
    // Without the field there is no key to give the text.
    if (field == nullptr) throw std::invalid_argument("The locator has no single-line address field.");
    address[field->name] = texts[0];
    return address;
  }
  for (std::size_t k = 0; k + 1 < texts.size(); k += 2) address[texts[k]] = texts[k + 1];
  return address;
}

// The envelope of the search-extent shape buffer; null for no array or an
// empty shape.
std::shared_ptr<Geometry::Envelope> locator_search_extent_(JNIEnv* env, jbyteArray shape) {
  if (shape == nullptr) return nullptr;
  const auto geometry = Pelltide_java::geometry_from_java_bytes(env, shape);
  if (!geometry) return nullptr;
  auto extent = std::make_shared<Geometry::Envelope>();
  geometry->query_envelope(*extent);
  return extent;
}

// Calls a void setter of a result object; an exception it raises ends the
// native with that exception pending.
template <class... Args>
void call_locator_setter_(JNIEnv* env, jobject object, jmethodID method, Args... args) {
  env->CallVoidMethod(object, method, args...);
  if (env->ExceptionCheck()) throw Java_exception_pending{};
}

// The caller's own spatial reference String when it gave one, otherwise the
// locator's text (null when it has none).
void set_result_reference_(JNIEnv* env, jobject result, jmethodID method, jstring out_reference,
                           const Geocoder& geocoder) {
  if (out_reference != nullptr) {
    call_locator_setter_(env, result, method, out_reference);
    return;
  }
  Local_ref<jstring> reference(env, locator_spatial_reference_text_(env, geocoder));
  call_locator_setter_(env, result, method, reference.get());
}

struct Geocode_result_methods_ {
  jmethodID construct;
  jmethodID set_spatial_reference;
  jmethodID set_point;
  jmethodID set_attributes;
  jmethodID set_score;
  jmethodID set_extent;
  jmethodID set_address;
};

jobjectArray geocode_results_to_java_(JNIEnv* env, const std::vector<Address_candidate>& candidates, jint max_results,
                                      jbyteArray search_extent, jstring out_reference, const Geocoder& geocoder) {
  const char* class_name = "com/kaldo/core/tasks/geocode/LocatorGeocodeResult";
  Local_ref<jclass> type(env, env->FindClass(class_name));
  if (!type) throw Java_exception_pending{};
  const Geocode_result_methods_ m{env->GetMethodID(type.get(), "<init>", "()V"),
                                  env->GetMethodID(type.get(), "setSpatialReference", "(Ljava/lang/String;)V"),
                                  env->GetMethodID(type.get(), "setPoint", "([B)V"),
                                  env->GetMethodID(type.get(), "setAttributes", "([Ljava/lang/String;)V"),
                                  env->GetMethodID(type.get(), "setScore", "(I)V"),
                                  env->GetMethodID(type.get(), "setExtent", "([B)V"),
                                  env->GetMethodID(type.get(), "setAddress", "(Ljava/lang/String;)V")};
  if (env->ExceptionCheck()) throw Java_exception_pending{};
  // A negative count asks for nothing.
  const std::size_t wanted = max_results < 0 ? 0 : static_cast<std::size_t>(max_results);
  const std::size_t count = std::min(wanted, candidates.size());
  jobjectArray results = env->NewObjectArray(static_cast<jsize>(count), type.get(), nullptr);
  if (results == nullptr) throw Java_exception_pending{};
  auto& factory = *Geometry::Operator_factory_local::get_instance();
  for (std::size_t i = 0; i < count; ++i) {
    const Address_candidate candidate = candidates[i];
    Local_ref<jobject> result(env, env->NewObject(type.get(), m.construct));
    if (!result) throw Java_exception_pending{};
    {
      Local_ref<jbyteArray> point(env, Pelltide_java::geometry_to_java_bytes(factory, env, candidate.location));
      call_locator_setter_(env, result.get(), m.set_point, point.get());
    }
    call_locator_setter_(env, result.get(), m.set_extent, search_extent);
    {
      Local_ref<jobjectArray> attributes(env, locator_attributes_to_java_(env, candidate.attributes));
      call_locator_setter_(env, result.get(), m.set_attributes, attributes.get());
    }
    set_result_reference_(env, result.get(), m.set_spatial_reference, out_reference, geocoder);
    call_locator_setter_(env, result.get(), m.set_score, locator_score_(candidate.score));
    {
      Local_ref<jstring> address(env, locator_utf_(env, candidate.address));
      call_locator_setter_(env, result.get(), m.set_address, address.get());
    }
    env->SetObjectArrayElement(results, static_cast<jsize>(i), result.get());
  }
  return results;
}

jobject reverse_result_to_java_(JNIEnv* env, const Address_candidate& candidate, jstring out_reference,
                                const Geocoder& geocoder) {
  Local_ref<jclass> type(env, env->FindClass("com/kaldo/core/tasks/geocode/LocatorReverseGeocodeResult"));
  if (!type) throw Java_exception_pending{};
  const jmethodID construct = env->GetMethodID(type.get(), "<init>", "()V");
  const jmethodID set_reference = env->GetMethodID(type.get(), "setSpatialReference", "(Ljava/lang/String;)V");
  const jmethodID set_point = env->GetMethodID(type.get(), "setPoint", "([B)V");
  const jmethodID set_fields = env->GetMethodID(type.get(), "setAddressFields", "([Ljava/lang/String;)V");
  if (env->ExceptionCheck()) throw Java_exception_pending{};
  jobject result = env->NewObject(type.get(), construct);
  if (result == nullptr) throw Java_exception_pending{};
  {
    Local_ref<jbyteArray> point(env, Pelltide_java::geometry_to_java_bytes(
                                         *Geometry::Operator_factory_local::get_instance(), env, candidate.location));
    call_locator_setter_(env, result, set_point, point.get());
  }
  {
    Local_ref<jobjectArray> fields(env, locator_attributes_to_java_(env, candidate.attributes));
    call_locator_setter_(env, result, set_fields, fields.get());
  }
  set_result_reference_(env, result, set_reference, out_reference, geocoder);
  return result;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_createNativeLocator(
    JNIEnv* env, jobject, jstring path, jboolean use_settings, jboolean second_flag, jboolean third_flag,
    jboolean first_flag, jint memory_limit_mb) {
  return guarded_geocode_(env, jlong(0), [&] {
    const std::string file = Pelltide_java::jstring_to_string(env, path);
    // The geocoder refuses an empty path itself; a blank one would open a
    // file of an invisible name.
    if (!file.empty()) Pelltide_java::refuse_blank_path(file, "locator");
    std::unique_ptr<Geocoder> geocoder;
    if (use_settings) {
      Geocoding::Geocoder_settings settings;
      settings.memory_limit = locator_memory_limit_(memory_limit_mb);
      settings.unmanaged_dictionaries = first_flag != JNI_FALSE;
      settings.l2_dictionary_option = second_flag != JNI_FALSE;
      settings.skip_redundant_internal_items = third_flag != JNI_FALSE;
      geocoder = Geocoder::create(file, settings);
    } else {
      geocoder = Geocoder::create(file);
    }
    auto record = std::make_unique<Locator_handle_>();
    record->geocoder = std::move(geocoder);
    return locator_handles_().add(std::move(record));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_dispose(JNIEnv* env, jobject, jlong loc) {
  Pelltide_java::guarded_void(env, [&] { locator_handles_().take(loc); });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_getAddressFields(JNIEnv* env, jobject,
                                                                                               jlong loc) {
  return with_locator_(env, loc, jobjectArray(nullptr),
                       [&](Geocoder& g) { return locator_fields_to_java_(env, g.get_address_fields()); });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_getCandidateFields(JNIEnv* env, jobject,
                                                                                                 jlong loc) {
  return with_locator_(env, loc, jobjectArray(nullptr),
                       [&](Geocoder& g) { return locator_fields_to_java_(env, g.get_candidate_fields()); });
}

JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_tasks_geocode_LocalLocator_getIntersectionCanditateFields(JNIEnv* env, jobject, jlong loc) {
  return with_locator_(env, loc, jobjectArray(nullptr), [&](Geocoder& g) {
    return locator_fields_to_java_(env, g.get_intersection_candidate_fields());
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_getSingleLineAddressField(JNIEnv* env,
                                                                                                        jobject,
                                                                                                        jlong loc) {
  return with_locator_(env, loc, jobjectArray(nullptr), [&](Geocoder& g) {
    std::vector<std::string> texts;
    if (const Geocoding::Field* field = g.get_single_line_field()) append_locator_field_(texts, *field);
    return locator_texts_to_java_(env, texts);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_getServiceDescription(JNIEnv* env, jobject,
                                                                                               jlong loc) {
  return Pelltide_java::guarded(env, jstring(nullptr), [&] {
    const auto geocoder = locator_from_handle_(loc);
    return locator_utf_(env, geocoder ? geocoder->get_geocoder_description() : std::string());
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_getSpatialReference(JNIEnv* env, jobject,
                                                                                             jlong loc) {
  return with_locator_(env, loc, jstring(nullptr),
                       [&](Geocoder& g) { return locator_spatial_reference_text_(env, g); });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_geocode(
    JNIEnv* env, jobject, jlong loc, jboolean single_line, jobjectArray address, jboolean flag1, jboolean flag2,
    jobjectArray out_fields, jbyteArray search_extent, jstring out_spatial_reference, jint max_results) {
  return with_locator_(env, loc, jobjectArray(nullptr), [&](Geocoder& g) -> jobjectArray {
    const std::vector<std::string> texts = Pelltide_java::java_array_to_strings(env, address);
    if (texts.empty()) return nullptr;
    const auto input = locator_address_(g, single_line != JNI_FALSE, texts);
    const auto extent = locator_search_extent_(env, search_extent);
    const std::vector<std::string> fields = Pelltide_java::java_array_to_strings(env, out_fields);
    std::vector<Address_candidate> candidates;
    const bool found = guarded_geocode_(env, false, [&] {
      g.geocode_address(input, flag1 != JNI_FALSE, flag2 != JNI_FALSE, &fields, extent,
                        locator_out_reference_(env, out_spatial_reference), candidates);
      return true;
    });
    if (!found || candidates.empty()) return nullptr;
    return geocode_results_to_java_(env, candidates, max_results, search_extent, out_spatial_reference, g);
  });
}

JNIEXPORT jobject JNICALL Java_com_kaldo_core_tasks_geocode_LocalLocator_reverseGeocode(JNIEnv* env, jobject,
                                                                                        jlong loc, jdouble x,
                                                                                        jdouble y, jdouble distance,
                                                                                        jstring out_spatial_reference) {
  return with_locator_(env, loc, jobject(nullptr), [&](Geocoder& g) -> jobject {
    std::vector<Address_candidate> candidates;
    const bool found = guarded_geocode_(env, false, [&] {
      const std::vector<std::string> fields{"*"};
      g.reverse_geocode(Geometry::Point(x, y), distance, false, &fields,
                        locator_out_reference_(env, out_spatial_reference), candidates);
      return true;
    });
    if (!found || candidates.empty()) return nullptr;
    return reverse_result_to_java_(env, candidates.front(), out_spatial_reference, g);
  });
}

}  // extern "C"
