// Android's log: the device log on Android, the standard error stream
// elsewhere, or the newest capture. One process-wide lock keeps lines whole
// and the capture stack consistent.
#include "platform/log/android_log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "common/mutex.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

namespace Kaldo_pelltide {
namespace Platform {

struct Android_log_capture::Impl {
  std::vector<Android_log_line> lines;
};

namespace {

Common::Mutex android_log_mutex_;
// The live captures, oldest first; guarded by android_log_mutex_.
std::vector<Android_log_capture::Impl*>& android_log_captures_() {
  static auto* captures = new std::vector<Android_log_capture::Impl*>();
  return *captures;
}

}  // namespace

void android_log_write(Android_log_priority priority, const char* tag, const std::string& text) {
  const char* shown_tag = tag ? tag : "";
  Common::Mutex_lock lock(android_log_mutex_);
  auto& captures = android_log_captures_();
  if (!captures.empty()) {
    captures.back()->lines.push_back(Android_log_line{priority, shown_tag, text});
    return;
  }
#if defined(__ANDROID__)
  // The one entry of liblog that platform/android's stand-in gives too.
  __android_log_print(static_cast<int>(priority), shown_tag, "%s", text.c_str());
#else
  static const char* const letters = "??VDIWEF";
  const int number = static_cast<int>(priority);
  const char letter = number >= 0 && number <= 7 ? letters[number] : '?';
  // The line of the device log's stand-in (platform/android), in one write.
  const std::string line = std::string(1, letter) + "/" + shown_tag + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
#endif
}

void android_log_print(Android_log_priority priority, const char* tag, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list counting;
  va_copy(counting, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  std::string text;
  if (length < 0) {
    text = format;
  } else {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(arguments);
  android_log_write(priority, tag, text);
}

Android_log_capture::Android_log_capture() : impl_(new Impl()) {
  Common::Mutex_lock lock(android_log_mutex_);
  android_log_captures_().push_back(impl_);
}

Android_log_capture::~Android_log_capture() {
  {
    Common::Mutex_lock lock(android_log_mutex_);
    auto& captures = android_log_captures_();
    for (auto it = captures.begin(); it != captures.end(); ++it) {
      if (*it == impl_) {
        captures.erase(it);
        break;
      }
    }
  }
  delete impl_;
}

std::vector<Android_log_line> Android_log_capture::lines() const {
  Common::Mutex_lock lock(android_log_mutex_);
  return impl_->lines;
}

int Android_log_capture::count(Android_log_priority priority, const std::string& part) const {
  Common::Mutex_lock lock(android_log_mutex_);
  int found = 0;
  for (const auto& line : impl_->lines) {
    if (line.priority == priority && line.text.find(part) != std::string::npos) ++found;
  }
  return found;
}

void Android_log_capture::clear() {
  Common::Mutex_lock lock(android_log_mutex_);
  impl_->lines.clear();
}

}  // namespace Platform
}  // namespace Kaldo_pelltide
