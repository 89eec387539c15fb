// String conversions.
#include "jni/bridge/java_strings.h"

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

jstring ascii_to_jstring(JNIEnv* env, const std::string& text) {
  unsigned char high = 0;
  for (const char c : text) high |= static_cast<unsigned char>(c);
  if (text.empty() || (high & 0x80) != 0) return string_to_jstring(env, text);
  const jsize size = static_cast<jsize>(text.size());
  Local_ref<jclass> string_class(env, env->FindClass("java/lang/String"));
  if (!string_class) throw Java_exception_pending{};
  // String(byte[] ascii, int hibyte) with hibyte 0: each byte one character.
  const jmethodID from_ascii = env->GetMethodID(string_class.get(), "<init>", "([BI)V");
  if (from_ascii == nullptr) throw Java_exception_pending{};
  Local_ref<jbyteArray> bytes(env, env->NewByteArray(size));
  if (!bytes) throw Java_exception_pending{};
  env->SetByteArrayRegion(bytes.get(), 0, size, reinterpret_cast<const jbyte*>(text.data()));
  jstring result = static_cast<jstring>(env->NewObject(string_class.get(), from_ascii, bytes.get(), jint(0)));
  if (result == nullptr) throw Java_exception_pending{};
  return result;
}

std::string jstring_to_string(JNIEnv* env, jstring string) {
  if (string == nullptr) return std::string();
  const char* chars = env->GetStringUTFChars(string, nullptr);
  if (chars == nullptr) throw Java_exception_pending{};
  std::string result(chars);
  env->ReleaseStringUTFChars(string, chars);
  return result;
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
