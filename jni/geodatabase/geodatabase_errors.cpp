#include "jni/geodatabase/geodatabase_errors.h"

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

void raise_geodatabase_exception(JNIEnv* env, const char* prefix) noexcept {
  if (env->ExceptionCheck()) return;
  std::string text = prefix != nullptr ? prefix : "";
  try {
    text += Common::exception_in_flight_text();
  } catch (...) {
  }
  throw_java_runtime_exception(env, text.c_str());
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
