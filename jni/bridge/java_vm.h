// The process-wide Java VM the library was loaded into, cached by JNI_OnLoad,
// and the attach and detach steps every call into Java goes through. The VM
// pointer is written once, before any native runs, and only read afterwards;
// every function here may be called from any thread.
#pragma once

#include <jni.h>

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// The text thrown (as a plain const char*) when Java is to be called before
/// JNI_OnLoad has cached the VM.
extern const char* const no_java_environment_message;

/// The cached VM; null until JNI_OnLoad ran.
JavaVM* cached_java_vm();
/// Stores the VM. Requires: called once, by JNI_OnLoad.
void set_cached_java_vm(JavaVM* vm);

/// Attaches the calling thread to the cached VM (a no-op for a thread that is
/// attached already) and returns its environment, null when the attach
/// failed. Throws no_java_environment_message without a cached VM.
JNIEnv* attach_current_thread();

/// Detaches the calling thread from the cached VM, ignoring the result; does
/// nothing without one. The exit routine of every engine thread.
void detach_current_thread();

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
