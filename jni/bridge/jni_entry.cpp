// JNI_OnLoad: the first code the Java VM runs in the library. It caches the
// VM, makes every engine thread detach itself from the VM when it ends, and
// sets the renderer's process-wide pixels per inch (120) and points
// conversion factor (160).
#include <jni.h>

#include "common/thread.h"
#include "jni/bridge/java_vm.h"
#include "map_renderer/settings/renderer_settings.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  using namespace Kaldo_pelltide;
  Pelltide_java::set_cached_java_vm(vm);
  Common::Thread::m_exit_proc = &Pelltide_java::detach_current_thread;
  Map_renderer::set_pixels_per_inch(120.0f);
  Map_renderer::set_points_conversion_factor(160.0f);
  return JNI_VERSION_1_2;
}
