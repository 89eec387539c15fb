#include "projection/support/system.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "projection/support/paths.h"
#include "projection/support/text_scan.h"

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

// A walk's paths: 255 UTF-16 units and the terminator.
constexpr int wide_path_units_ = 256;

// Owns an open directory stream for the length of one walk.
struct Directory_stream_ {
  DIR* dir;
  explicit Directory_stream_(const char* path) : dir(::opendir(path)) {}
  ~Directory_stream_() {
    if (dir != nullptr) ::closedir(dir);
  }
  Directory_stream_(const Directory_stream_&) = delete;
  Directory_stream_& operator=(const Directory_stream_&) = delete;
};

// Composes directory + separator + entry name into path; false when it would
// not fit the walk's 256-unit area.
bool compose_entry_path_(pe_uchar* path, const pe_uchar* directory, const char* entry) {
  pe_uchar name[wide_path_units_];
  const int name_units = pe_str_utf8_to_uni(name, entry, wide_path_units_);
  const int directory_units = pe_strlen_u(directory);
  if (directory_units + 1 + name_units >= wide_path_units_) return false;
  pe_strcpy_u(path, directory);
  pe_path_filecat_u(path, name);
  return true;
}

int list_utf8_entry_(void* context, const pe_uchar* path) {
  char element[utf8_path_size_] = {};
  pe_str_uni_to_utf8(element, path, utf8_path_size_);
  pe_vector_insert(static_cast<pe_vector_t*>(context), element, element, [](const void* key, const void* item) {
    return pe_strcmp_ci(static_cast<const char*>(key), static_cast<const char*>(item));
  });
  return 0;
}

int list_wide_entry_(void* context, const pe_uchar* path) {
  pe_uchar element[wide_path_units_] = {};
  pe_strncpy_u(element, path, wide_path_units_);
  pe_vector_insert(static_cast<pe_vector_t*>(context), element, element, [](const void* key, const void* item) {
    return pe_strcmp_ci_u(static_cast<const pe_uchar*>(key), static_cast<const pe_uchar*>(item));
  });
  return 0;
}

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

void* pe_search(const void* key, const void* first, int count, int size, int sorted, pe_search_compare_rtn compare) {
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

int pe_path_file_delete(const char* path) { return path != nullptr && std::remove(path) == 0 ? 0 : -1; }

int pe_path_file_delete_u(const pe_uchar* path) { return pe_path_file_delete(Utf8_path_(path).text); }

int pe_path_mkdir(const char* path) { return path != nullptr && ::mkdir(path, 0777) == 0 ? 0 : -1; }

int pe_path_mkdir_u(const pe_uchar* path) { return pe_path_mkdir(Utf8_path_(path).text); }

FILE* pe_path_fopen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return std::fopen(path, mode);
}

FILE* pe_path_fopen_u(const pe_uchar* path, const char* mode) { return pe_path_fopen(Utf8_path_(path).text, mode); }

int pe_dir_process_u(const pe_uchar* directory, const char* pattern, void* context, int recurse,
                     pe_dir_process_rtn routine) {
  if (directory == nullptr || directory[0] == 0 || routine == nullptr) return 0;
  if (pe_strlen_u(directory) >= wide_path_units_) return 0;
  Directory_stream_ stream(Utf8_path_(directory).text);
  if (stream.dir == nullptr) return 0;
  pe_uchar path[wide_path_units_];
  while (const dirent* entry = ::readdir(stream.dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!compose_entry_path_(path, directory, entry->d_name)) continue;
    const int type = pe_path_type_u(path);
    int result = 0;
    if (type == PE_PATH_TYPE_NONE) return 0;
    if (type == PE_PATH_TYPE_FILE) {
      if (pe_str_glob_match_u(pe_path_basename_u(path), pattern)) result = routine(context, path);
    } else if (type == PE_PATH_TYPE_DIR && recurse) {
      result = pe_dir_process_u(path, pattern, context, recurse, routine);
    }
    if (result != 0) return result;
  }
  return 0;
}

int pe_dir_process(const char* directory, const char* pattern, void* context, int recurse, pe_dir_process_rtn routine) {
  if (directory == nullptr) return 0;
  pe_uchar wide[wide_path_units_];
  pe_str_utf8_to_uni(wide, directory, wide_path_units_);
  return pe_dir_process_u(wide, pattern, context, recurse, routine);
}

pe_vector_t* pe_dir_list(const char* directory, const char* pattern, int recurse) {
  pe_vector_t* list = pe_vector_create(utf8_path_size_, 16, 16);
  if (list != nullptr && directory != nullptr && directory[0] != '\0') {
    pe_dir_process(directory, pattern, list, recurse, list_utf8_entry_);
  }
  return list;
}

pe_vector_t* pe_dir_list_u(const pe_uchar* directory, const char* pattern, int recurse) {
  pe_vector_t* list = pe_vector_create(wide_path_units_ * static_cast<int>(sizeof(pe_uchar)), 16, 16);
  if (list != nullptr && directory != nullptr && directory[0] != 0) {
    pe_dir_process_u(directory, pattern, list, recurse, list_wide_entry_);
  }
  return list;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
