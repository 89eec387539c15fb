// JNI_callback: binding and releasing the Java method.
#include "jni/bridge/jni_callback.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

JNI_callback::~JNI_callback() {
  // A bound holder implies a cached VM: it is never cleared once set.
  if (m_object == nullptr) return;
  try {
    if (JNIEnv* env = attach_current_thread()) env->DeleteGlobalRef(m_object);
  } catch (...) {
  }
}

bool JNI_callback::initialize(jobject object, const char* method_name, const char* signature) {
  JNIEnv* env = attach_current_thread();
  if (env == nullptr || object == nullptr) return false;
  jclass cls = env->GetObjectClass(object);
  if (cls == nullptr) return false;
  m_method_id = env->GetMethodID(cls, method_name, signature);
  // On an attached engine thread no native frame ever pops, so the local
  // reference would live until the thread detaches.
  env->DeleteLocalRef(cls);
  if (m_method_id == nullptr) {
    env->ExceptionClear();  // NoSuchMethodError: the factory reports the failure instead
    return false;
  }
  m_object = env->NewGlobalRef(object);
  return m_object != nullptr;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
