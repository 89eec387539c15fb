// Android's log for engine code: a line with a priority and a tag, written to
// the device log on Android and to the standard error stream elsewhere.
// Tests read the lines through an Android_log_capture, which takes them
// instead of the log while it lives. Any thread; lines are whole, never
// interleaved.
#pragma once

#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Platform {

// The priorities of Android's log (android/log.h), by their numbers.
enum class Android_log_priority : int { verbose = 2, debug = 3, info = 4, warn = 5, error = 6, fatal = 7 };

// Writes one line. `text` is written as given, without a trailing newline.
void android_log_write(Android_log_priority priority, const char* tag, const std::string& text);

// Writes one line formatted as by printf. A line that cannot be formatted is
// written as its format.
void android_log_print(Android_log_priority priority, const char* tag, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

struct Android_log_line {
  Android_log_priority priority;
  std::string tag;
  std::string text;
};

// While an instance lives, every line of the process goes into it, and into
// no log; captures nest, the newest one takes the lines. Requires: captures
// end in the reverse order of their start.
class Android_log_capture {
 public:
  Android_log_capture();
  ~Android_log_capture();
  Android_log_capture(const Android_log_capture&) = delete;
  Android_log_capture& operator=(const Android_log_capture&) = delete;

  // The lines taken so far, oldest first.
  std::vector<Android_log_line> lines() const;
  // The lines of one priority that contain `part`.
  int count(Android_log_priority priority, const std::string& part = std::string()) const;
  void clear();

  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace Platform
}  // namespace Kaldo_pelltide
