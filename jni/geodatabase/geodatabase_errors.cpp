#include "jni/geodatabase/geodatabase_errors.h"

#include "common/exception.h"
#include "common/json_exception.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

std::string geodatabase_exception_text(bool* known) {
  if (known != nullptr) *known = true;
  try {
    throw;
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e ? e->what() : std::string();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    return e ? e->get_message() : std::string();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    if (known != nullptr) *known = false;
    return std::string();
  }
}

void raise_geodatabase_exception(JNIEnv* env, const char* prefix) noexcept {
  if (env->ExceptionCheck()) return;
  bool known = false;
  std::string text = prefix != nullptr ? prefix : "";
  try {
    text += geodatabase_exception_text(&known);
  } catch (...) {
  }
  throw_java_runtime_exception(env, known || prefix != nullptr ? text.c_str() : nullptr);
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
