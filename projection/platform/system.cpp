#include "projection/platform/system.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// UTF-8 form of a UTF-16 path: 767 bytes and the terminator; longer is cut.
constexpr int utf8_path_size_ = 768;

struct Utf8_path_ {
  char text[utf8_path_size_];
  explicit Utf8_path_(const pe_uchar* path) {
    text[0] = '\0';
    if (path != nullptr) pe_str_uni_to_utf8(text, path, utf8_path_size_);
  }
};

}  // namespace

extern "C" {

int pe_vsnprintf(char* buffer, int size, const char* format, va_list args) {
  if (buffer == nullptr || size < 1) return 0;
  const int n = format ? std::vsnprintf(buffer, static_cast<size_t>(size), format, args) : -1;
  if (n < 0 || n >= size) {
    if (n < 0) buffer[0] = '\0';
    buffer[size - 1] = '\0';
    return size - 1;
  }
  return n;
}

int pe_snprintf(char* buffer, int size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = pe_vsnprintf(buffer, size, format, args);
  va_end(args);
  return n;
}

void pe_odprintf(const char* format, ...) {
  char line[4096];
  va_list args;
  va_start(args, format);
  int n = pe_vsnprintf(line, 4095, format, args);
  va_end(args);
  if (n == 0 || line[n - 1] != '\n') {
    line[n++] = '\n';
    line[n] = '\0';
  }
  FILE* console = std::fopen("/dev/console", "w");
  if (console == nullptr) return;
  std::fputs(line, console);
  std::fclose(console);
}

char pe_get_decimal_point_char(void) { return '.'; }

char pe_path_sep_char(void) { return '/'; }

const char* pe_getenv(const char* name) { return name ? std::getenv(name) : nullptr; }

int pe_atexit(void (*routine)(void)) { return routine ? std::atexit(routine) : -1; }

void* pe_search(const void* key, const void* first, int count, int size, int sorted,
                pe_search_compare_rtn compare) {
  if (count <= 0 || size <= 0 || first == nullptr || compare == nullptr) return nullptr;
  if (sorted) {
    return std::bsearch(key, first, static_cast<size_t>(count), static_cast<size_t>(size), compare);
  }
  const char* element = static_cast<const char*>(first);
  for (int i = 0; i < count; ++i, element += size) {
    if (compare(key, element) == 0) return const_cast<char*>(element);
  }
  return nullptr;
}

int pe_path_type(const char* path) {
  struct stat info;
  if (path == nullptr || ::stat(path, &info) != 0) return PE_PATH_TYPE_NONE;
  if (S_ISDIR(info.st_mode)) return PE_PATH_TYPE_DIR;
  if (S_ISREG(info.st_mode)) return PE_PATH_TYPE_FILE;
  return PE_PATH_TYPE_OTHER;
}

int pe_path_type_u(const pe_uchar* path) { return pe_path_type(Utf8_path_(path).text); }

int pe_path_file_delete(const char* path) {
  return path != nullptr && std::remove(path) == 0 ? 0 : -1;
}

int pe_path_file_delete_u(const pe_uchar* path) {
  return pe_path_file_delete(Utf8_path_(path).text);
}

int pe_path_mkdir(const char* path) { return path != nullptr && ::mkdir(path, 0777) == 0 ? 0 : -1; }

int pe_path_mkdir_u(const pe_uchar* path) { return pe_path_mkdir(Utf8_path_(path).text); }

FILE* pe_path_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return std::fopen(path, mode);
}

FILE* pe_path_fopen_u(const pe_uchar* path, const char* mode) {
  return pe_path_fopen(Utf8_path_(path).text, mode);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
