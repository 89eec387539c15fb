// The cached Java VM and the attach and detach steps.
#include "jni/bridge/java_vm.h"

#include <atomic>

namespace Kaldo_pelltide {
namespace Pelltide_java {

const char* const no_java_environment_message = "JNI environment has not been set!";

namespace {
// Written once by JNI_OnLoad; atomic so that engine threads started later
// read it without a data race.
std::atomic<JavaVM*> java_vm_{nullptr};
}  // namespace

JavaVM* cached_java_vm() { return java_vm_.load(std::memory_order_acquire); }

void set_cached_java_vm(JavaVM* vm) { java_vm_.store(vm, std::memory_order_release); }

JNIEnv* attach_current_thread() {
  JavaVM* vm = cached_java_vm();
  if (vm == nullptr) throw no_java_environment_message;
  JNIEnv* env = nullptr;
  vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
  return env;
}

void detach_current_thread() {
  if (JavaVM* vm = cached_java_vm()) vm->DetachCurrentThread();
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
