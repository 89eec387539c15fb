// Raising Java exceptions by class name, and the last resort of a failure
// that gave no reason: the native running and the kind of the failure.
#include "jni/bridge/java_exceptions.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include "common/json_exception.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

// What a failure that gave no reason of its own was, by its type; the
// exception in flight is rethrown (inside a catch block only).
const char* kind_of_exception_in_flight_() noexcept {
  try {
    throw;
  } catch (const std::invalid_argument&) {
    return "an invalid argument";
  } catch (const std::domain_error&) {
    return "an argument outside the domain";
  } catch (const std::length_error&) {
    return "a length past the limit";
  } catch (const std::out_of_range&) {
    return "an argument out of range";
  } catch (const std::logic_error&) {
    return "a logic error";
  } catch (const std::range_error&) {
    return "a result out of range";
  } catch (const std::overflow_error&) {
    return "an arithmetic overflow";
  } catch (const std::underflow_error&) {
    return "an arithmetic underflow";
  } catch (const std::system_error&) {
    return "a system error";
  } catch (const std::runtime_error&) {
    return "a runtime error";
  } catch (const std::bad_alloc&) {
    return "out of memory";
  } catch (const std::exception&) {
    return "a standard exception";
  } catch (const std::shared_ptr<Common::Exception>&) {
    return "an engine exception";
  } catch (const std::shared_ptr<Common::Not_implemented_exception>&) {
    return "a call the engine does not implement";
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    return "a JSON error";
  } catch (...) {
    return "an exception of a type the bridge does not know";
  }
}

// Whether the last JNI call raised; its exception is cleared.
bool jni_failed_(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// The Java text as UTF-8 (modified, as JNI gives it); empty for null.
std::string utf_chars_(JNIEnv* env, jstring text) {
  if (text == nullptr) return std::string();
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (chars == nullptr) {
    env->ExceptionClear();
    return std::string();
  }
  std::string copy(chars);
  env->ReleaseStringUTFChars(text, chars);
  return copy;
}

// "GeometryEngineCore.nativeBuffer": the class (without its package) and
// method of the top native frame of the calling thread's Java stack, as a
// new Throwable records it; empty when there is none or it cannot be had.
// Nothing is left pending.
std::string running_native_(JNIEnv* env) {
  if (env->PushLocalFrame(16) != 0) {
    env->ExceptionClear();
    return std::string();
  }
  std::string name;
  [&] {
    const jclass throwable = env->FindClass("java/lang/Throwable");
    if (jni_failed_(env) || throwable == nullptr) return;
    const jmethodID make = env->GetMethodID(throwable, "<init>", "()V");
    const jmethodID trace = env->GetMethodID(throwable, "getStackTrace", "()[Ljava/lang/StackTraceElement;");
    if (jni_failed_(env) || make == nullptr || trace == nullptr) return;
    const jobject here = env->NewObject(throwable, make);
    if (jni_failed_(env) || here == nullptr) return;
    const auto frames = static_cast<jobjectArray>(env->CallObjectMethod(here, trace));
    if (jni_failed_(env) || frames == nullptr) return;
    const jclass element = env->FindClass("java/lang/StackTraceElement");
    if (jni_failed_(env) || element == nullptr) return;
    const jmethodID is_native = env->GetMethodID(element, "isNativeMethod", "()Z");
    const jmethodID class_name = env->GetMethodID(element, "getClassName", "()Ljava/lang/String;");
    const jmethodID method_name = env->GetMethodID(element, "getMethodName", "()Ljava/lang/String;");
    if (jni_failed_(env) || is_native == nullptr || class_name == nullptr || method_name == nullptr) return;
    const jsize count = env->GetArrayLength(frames);
    for (jsize i = 0; i < count; ++i) {
      const jobject frame = env->GetObjectArrayElement(frames, i);
      if (jni_failed_(env) || frame == nullptr) return;
      const bool native = env->CallBooleanMethod(frame, is_native) == JNI_TRUE;
      if (jni_failed_(env)) return;
      if (native) {
        const auto type = static_cast<jstring>(env->CallObjectMethod(frame, class_name));
        if (jni_failed_(env)) return;
        const auto method = static_cast<jstring>(env->CallObjectMethod(frame, method_name));
        if (jni_failed_(env)) return;
        std::string owner = utf_chars_(env, type);
        owner.erase(0, owner.rfind('.') + 1);
        name = owner + "." + utf_chars_(env, method);
        return;
      }
      env->DeleteLocalRef(frame);
    }
  }();
  env->PopLocalFrame(nullptr);
  return name;
}

int throw_java_exception_(JNIEnv* env, const char* class_name, const char* message) {
  std::string last_resort;
  if (message == nullptr || *message == '\0') {
    try {
      last_resort = java_last_resort_text(env, "a failure that gave no reason");
    } catch (...) {
      // The text could not be had (memory): the fallback says the rest.
    }
    message = last_resort.empty() ? java_exception_no_reason : last_resort.c_str();
  }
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

std::string java_last_resort_text(JNIEnv* env, const char* kind) {
  const std::string native = running_native_(env);
  if (native.empty()) return std::string("The native call failed: ") + kind + ".";
  return native + ": " + kind;
}

std::string java_exception_in_flight_text(JNIEnv* env) noexcept {
  try {
    std::string text = Common::exception_in_flight_text();
    if (text.empty()) text = java_last_resort_text(env, kind_of_exception_in_flight_());
    return text;
  } catch (...) {
    // The text could not be had (memory): the raisers' fallback says the rest.
    return std::string();
  }
}

void raise_exception_in_flight(JNIEnv* env) noexcept {
  throw_java_runtime_exception(env, java_exception_in_flight_text(env).c_str());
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
