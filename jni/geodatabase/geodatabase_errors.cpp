#include "jni/geodatabase/geodatabase_errors.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

void raise_geodatabase_exception(JNIEnv* env, const char* prefix) noexcept {
  if (env->ExceptionCheck()) return;
  std::string text = prefix != nullptr ? prefix : "";
  try {
    text += java_exception_in_flight_text(env);
  } catch (...) {
  }
  throw_java_runtime_exception(env, text.c_str());
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
