// JNI_OnLoad: the first code the Java VM runs in the library. It caches the
// VM and makes every engine thread detach itself from the VM when it ends.
// The renderer's process-wide pixels per inch (120) and points conversion
// factor (160) are set here once the map core exists.
#include <jni.h>

#include "common/thread.h"
#include "jni/bridge/java_vm.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  using namespace Kaldo_pelltide;
  Pelltide_java::set_cached_java_vm(vm);
  Common::Thread::m_exit_proc = &Pelltide_java::detach_current_thread;
  return JNI_VERSION_1_2;
}
