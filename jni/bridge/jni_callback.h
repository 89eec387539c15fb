// JNI_callback: the holder of one bound void Java method, the base of every
// callback the engine makes into Java. Made on the heap, owned through
// std::shared_ptr by whoever created it and never copied; bound once by
// initialize before it is shared, then only read, so any thread may call or
// destroy it (each entry attaches the calling thread first).
#pragma once

#include <jni.h>

#include "jni/bridge/java_vm.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

class JNI_callback {
 public:
  JNI_callback() = default;
  /// Deletes the global reference (attaching the calling thread) when bound.
  virtual ~JNI_callback();
  JNI_callback(const JNI_callback&) = delete;
  JNI_callback& operator=(const JNI_callback&) = delete;

  /// Binds the holder to the void method `method_name` with JNI `signature`
  /// of `object`'s class and takes a global reference to `object`. False when
  /// the class or method cannot be found (the lookup's Java error is
  /// cleared, nothing is referenced) or the reference cannot be made.
  /// Throws no_java_environment_message (a const char*) before JNI_OnLoad.
  bool initialize(jobject object, const char* method_name, const char* signature);

  bool is_bound() const { return m_object != nullptr; }

 protected:
  /// Calls the bound method with the Java arguments on the calling thread
  /// (attached first, never detached here). A Java exception the method
  /// raises is cleared: the engine thread that called has no Java caller to
  /// take it, and no later JNI call may run with it pending. Throws
  /// no_java_environment_message before JNI_OnLoad; does nothing unbound.
  template <class... Java_args>
  void call_void_method_(Java_args... args) const {
    JNIEnv* env = attach_current_thread();
    if (env == nullptr || m_object == nullptr) return;
    env->CallVoidMethod(m_object, m_method_id, args...);
    if (env->ExceptionCheck()) env->ExceptionClear();
  }

  // Written once by initialize, before the object is shared.
  jobject m_object = nullptr;       // global reference; null until bound
  jmethodID m_method_id = nullptr;  // the bound method; null until found
};

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
