// liblog.so: messages to standard error, one line each.
#include "platform/android/log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

extern "C" int __android_log_print(int priority, const char* tag, const char* format, ...) {
  static const char letters[] = "??VDIWEFS";
  const char letter = priority >= 0 && priority <= ANDROID_LOG_SILENT ? letters[priority] : '?';
  va_list args;
  va_start(args, format);
  char text[1024];
  const int length = std::vsnprintf(text, sizeof text, format != nullptr ? format : "", args);
  va_end(args);
  if (length < 0) return length;
  // One write per line, so lines of several threads do not interleave.
  const std::string line = std::string(1, letter) + "/" + (tag != nullptr ? tag : "") + ": " + text + "\n";
  return static_cast<int>(std::fwrite(line.data(), 1, line.size(), stderr));
}
