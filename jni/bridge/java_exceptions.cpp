// Raising Java exceptions by class name.
#include "jni/bridge/java_exceptions.h"


namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

int throw_java_exception_(JNIEnv* env, const char* class_name, const char* message) {
  if (message == nullptr || *message == '\0') message = java_exception_no_reason;
  jclass cls = env->FindClass(class_name);
  if (cls == nullptr) {
    env->ExceptionClear();  // the lookup's NoClassDefFoundError
    return -1;
  }
  const int result = env->ThrowNew(cls, message);
  env->DeleteLocalRef(cls);
  return result;
}

}  // namespace

const char* const java_exception_no_reason = "The native call failed and gave no reason.";

void raise_exception_in_flight(JNIEnv* env) noexcept {
  std::string text;
  try {
    text = Common::exception_in_flight_text();
  } catch (...) {
    // The text could not be had (memory): the fallback says the rest.
  }
  throw_java_runtime_exception(env, text.c_str());
}

int throw_java_illegal_state_exception(JNIEnv* env, const char* message) {
  return throw_java_exception_(env, "java/lang/IllegalStateException", message);
}

int throw_java_runtime_exception(JNIEnv* env, const char* message) {
  return throw_java_exception_(env, "java/lang/RuntimeException", message);
}

int throw_java_table_exception(JNIEnv* env, const char* message) {
  return throw_java_exception_(env, "com/kaldo/core/table/TableException", message);
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
