// Raising Java exceptions by class name.
#include "jni/bridge/java_exceptions.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

namespace {

int throw_java_exception_(JNIEnv* env, const char* class_name, const char* message) {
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
