// The Java VM the bridge benchmarks embed (the JDK's libjvm, for benchmarks
// only), made once on the calling thread, which stays attached; its class
// path holds the benchmark's Java classes and its library path
// libpelltide_java.so. Exits the process when no VM can be made.
#pragma once

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Kaldo_pelltide {
namespace Bench {

/// A new VM over the class and library paths; its environment for this thread.
inline JNIEnv* create_java_vm(const char* class_path, const char* library_path) {
  std::string classes = std::string("-Djava.class.path=") + class_path;
  std::string libraries = std::string("-Djava.library.path=") + library_path;
  JavaVMOption options[2];
  options[0].optionString = classes.data();
  options[1].optionString = libraries.data();
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_8;
  args.nOptions = 2;
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    std::fprintf(stderr, "cannot create the Java VM\n");
    std::exit(1);
  }
  return env;
}

}  // namespace Bench
}  // namespace Kaldo_pelltide
