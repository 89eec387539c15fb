// String conversions.
#include "jni/bridge/java_strings.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include "common/mutex.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/local_ref.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

jstring string_to_jstring(JNIEnv* env, const std::string& text) {
  if (text.empty()) return nullptr;
  jstring result = env->NewStringUTF(text.c_str());
  if (result == nullptr) throw Java_exception_pending{};
  return result;
}

namespace {

// Whether no byte of the text has its high bit set, eight bytes a step.
bool is_ascii_(const std::string& text) {
  const char* at = text.data();
  const char* const end = at + text.size();
  std::uint64_t high = 0;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    high |= word;
  }
  for (; at != end; ++at) high |= static_cast<unsigned char>(*at);
  return (high & 0x8080808080808080u) == 0;
}

jstring java_strings_from_ascii_(JNIEnv* env, const std::string* pieces, std::size_t count) {
  bool ascii = true;
  std::size_t size = 0;
  for (std::size_t k = 0; k < count; ++k) {
    ascii = ascii && is_ascii_(pieces[k]);
    size += pieces[k].size();
  }
  if (size == 0 || !ascii) {
    if (count == 1) return string_to_jstring(env, pieces[0]);
    std::string text;
    text.reserve(size);
    for (std::size_t k = 0; k < count; ++k) text += pieces[k];
    return string_to_jstring(env, text);
  }
  Local_ref<jclass> string_class(env, env->FindClass("java/lang/String"));
  if (!string_class) throw Java_exception_pending{};
  // String(byte[] ascii, int hibyte, int offset, int count) with hibyte 0:
  // each byte one character. Public on every VM; a VM's private constructors
  // that would keep the array are not ours to call.
  const jmethodID from_ascii = env->GetMethodID(string_class.get(), "<init>", "([BIII)V");
  if (from_ascii == nullptr) throw Java_exception_pending{};
  // The constructor copies the bytes, so the array that carries them is
  // kept for the next result (weakly: a collection takes it): a large
  // result then costs the VM one fresh array instead of two, and no zeroing
  // of the carrier. One carrier for the process; a call that finds it in
  // use makes an array of its own instead of waiting.
  static Common::Mutex carrier_mutex;
  static jweak carrier = nullptr;  // guarded by carrier_mutex
  std::unique_lock<Common::Mutex> carrier_lock(carrier_mutex, std::try_to_lock);
  Local_ref<jbyteArray> bytes(env, carrier_lock.owns_lock() && carrier != nullptr
                                       ? static_cast<jbyteArray>(env->NewLocalRef(carrier))
                                       : nullptr);
  if (!bytes || static_cast<std::size_t>(env->GetArrayLength(bytes.get())) < size) {
    bytes.reset(env->NewByteArray(static_cast<jsize>(size)));
    if (!bytes) throw Java_exception_pending{};
    if (carrier_lock.owns_lock()) {
      if (carrier != nullptr) env->DeleteWeakGlobalRef(carrier);
      carrier = env->NewWeakGlobalRef(bytes.get());
    }
  }
  jsize at = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const jsize length = static_cast<jsize>(pieces[k].size());
    env->SetByteArrayRegion(bytes.get(), at, length, reinterpret_cast<const jbyte*>(pieces[k].data()));
    at += length;
  }
  jstring result = static_cast<jstring>(
      env->NewObject(string_class.get(), from_ascii, bytes.get(), jint(0), jint(0), static_cast<jint>(size)));
  if (result == nullptr) throw Java_exception_pending{};
  return result;
}

}  // namespace

jstring ascii_to_jstring(JNIEnv* env, const std::string& text) { return java_strings_from_ascii_(env, &text, 1); }

jstring ascii_to_jstring(JNIEnv* env, const std::vector<std::string>& pieces) {
  return java_strings_from_ascii_(env, pieces.data(), pieces.size());
}

std::string jstring_to_string(JNIEnv* env, jstring string) {
  if (string == nullptr) return std::string();
  const char* chars = env->GetStringUTFChars(string, nullptr);
  if (chars == nullptr) throw Java_exception_pending{};
  std::string result(chars);
  env->ReleaseStringUTFChars(string, chars);
  return result;
}

namespace {

// Character.isWhitespace of a code point of the Basic Multilingual Plane,
// the only plane holding any.
bool is_java_white_space_(std::uint32_t c) {
  if (c <= 0x20) return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F) || c == 0x20;
  if (c < 0x1680) return false;
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x2028 || c == 0x2029 || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

bool is_java_blank(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    std::uint32_t c = lead;
    if (lead >= 0x80) {
      // White space beyond ASCII is all three bytes long; anything else is
      // a character that is none.
      if ((lead & 0xF0) != 0xE0 || i + 2 >= text.size() || (byte(i + 1) & 0xC0) != 0x80 || (byte(i + 2) & 0xC0) != 0x80)
        return false;
      c = (std::uint32_t(lead & 0x0F) << 12) | (std::uint32_t(byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
      i += 3;
    } else {
      ++i;
    }
    if (!is_java_white_space_(c)) return false;
  }
  return true;
}

std::string blank_path_refusal(const char* what) {
  return std::string("The ") + what + " path is null, empty or blank.";
}

void refuse_blank_path(std::string_view path, const char* what) {
  if (is_java_blank(path)) throw std::invalid_argument(blank_path_refusal(what));
}

std::string path_from_java(JNIEnv* env, jstring path, const char* what) {
  std::string text = jstring_to_string(env, path);
  refuse_blank_path(text, what);
  return text;
}

jobjectArray strings_to_java_array(JNIEnv* env, const std::vector<std::string>& texts) {
  Local_ref<jclass> string_class(env, env->FindClass("java/lang/String"));
  if (!string_class) throw Java_exception_pending{};
  Local_ref<jstring> initial(env, env->NewStringUTF(""));
  if (!initial) throw Java_exception_pending{};
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), string_class.get(), initial.get());
  if (array == nullptr) throw Java_exception_pending{};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Local_ref<jstring> element(env, string_to_jstring(env, texts[i]));
    env->SetObjectArrayElement(array, static_cast<jsize>(i), element.get());
  }
  return array;
}

std::vector<std::string> java_array_to_strings(JNIEnv* env, jobjectArray array) {
  std::vector<std::string> result;
  if (array == nullptr) return result;
  const jsize count = env->GetArrayLength(array);
  result.reserve(static_cast<std::size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    Local_ref<jstring> element(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
    result.push_back(jstring_to_string(env, element.get()));
  }
  return result;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
