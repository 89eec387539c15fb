#include "projection/support/datahome.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "projection/support/engine_mutex.h"
#include "projection/support/kept_text.h"
#include "projection/support/paths.h"
#include "projection/support/strings.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int datahome_path_size_ = 256;
constexpr int found_size_ = 768;  // pe_dir_find_file's name area

// One home: its text and whether it has been set (by the application or
// from the environment). The text is a kept one: what getdir handed out
// stays readable when another thread sets the home again.
struct Home_ {
  const char* text;
  bool set;
};

Engine_mutex home_lock_;
Home_ data_home_ PELLTIDE_GUARDED_BY(home_lock_) = {"", false};
Home_ edit_home_ PELLTIDE_GUARDED_BY(home_lock_) = {"", false};

// Environment values are taken only in an ordinary process: a set-user-id
// program must not let its caller choose where data comes from.
const char* environment_(const char* name) { return secure_getenv(name); }

// A text too long for a path is no home; without memory the home is empty.
void set_data_home_locked_(const char* directory) PELLTIDE_REQUIRES(home_lock_) {
  data_home_.set = true;
  const bool fits = directory != nullptr && std::strlen(directory) < static_cast<size_t>(datahome_path_size_);
  const char* kept = kept_text(fits ? directory : "", datahome_path_size_);
  data_home_.text = kept != nullptr ? kept : "";
}

int set_edit_home_locked_(const char* directory) PELLTIDE_REQUIRES(home_lock_) {
  edit_home_.set = true;
  const char* kept = kept_text(directory, datahome_path_size_);
  edit_home_.text = kept != nullptr ? kept : "";
  return static_cast<int>(std::strlen(edit_home_.text));
}

bool contains_(const char* text, const char* what) { return text != nullptr && std::strstr(text, what) != nullptr; }

// A directory part may hold '/' (several levels); neither part may climb
// out, name other separators or carry glob characters.
bool safe_directory_(const char* part) {
  return !contains_(part, "\\") && !contains_(part, "..") && !contains_(part, "*") && !contains_(part, "?");
}
bool safe_name_(const char* name) { return safe_directory_(name) && !contains_(name, "/"); }

bool fits_(const char* path, const char* more) {
  return std::strlen(path) + std::strlen(more) + 2 < datahome_path_size_;
}

}  // namespace

extern "C" {

void pe_datahome_setdir(const char* directory) {
  Engine_lock lock(home_lock_);
  set_data_home_locked_(directory);
}

void pe_datahome_setfunc(pe_home_rtn routine) { pe_datahome_setdir(routine != nullptr ? routine() : nullptr); }

const char* pe_datahome_getdir(void) {
  Engine_lock lock(home_lock_);
  if (!data_home_.set) set_data_home_locked_(environment_("PEDATAHOME"));
  return data_home_.text;
}

int pe_datahome_find(char* path, const char* directory, const char* subdirectory, const char* name,
                     const char* extension, int mode) {
  char scratch[datahome_path_size_];
  char* out = path != nullptr ? path : scratch;
  out[0] = '\0';
  if (mode != 0 && mode != 1) return 0;
  if (!safe_directory_(directory) || !safe_directory_(subdirectory) || !safe_name_(name)) return 0;
  if (name == nullptr || *name == '\0' || contains_(extension, "/") || !safe_directory_(extension)) return 0;
  char dir[datahome_path_size_];
  {
    Engine_lock lock(home_lock_);
    if (!data_home_.set) set_data_home_locked_(environment_("PEDATAHOME"));
    pe_strncpy(dir, data_home_.text, sizeof dir);
  }
  if (dir[0] == '\0') return 0;
  for (const char* level : {directory, subdirectory}) {
    if (level == nullptr || *level == '\0') continue;
    if (!fits_(dir, level)) return 0;
    pe_path_dircat(dir, level);
  }
  if (!pe_path_dir_exists(dir)) return 0;

  char file[datahome_path_size_];
  if (std::strlen(name) > 8) {
    char head[9];
    std::memcpy(head, name, 8);
    head[8] = '\0';
    if (pe_strcmp_i(head, "dataset_") == 0) name += 8;
  }
  if (std::strlen(name) >= sizeof file) return 0;
  pe_strncpy(file, name, sizeof file);
  if (extension != nullptr && !fits_(file, extension)) return 0;
  pe_path_ext_set(file, extension);
  if (!fits_(dir, file)) return 0;

  if (mode == 1) {
    char found[found_size_];
    if (!pe_dir_find_file(dir, file, found)) return 0;
    if (std::strlen(found) >= sizeof file) return 0;
    pe_strncpy(file, found, sizeof file);
    if (!fits_(dir, file)) return 0;
  }
  pe_strncpy(out, dir, datahome_path_size_);
  pe_path_filecat(out, file);
  return pe_path_file_exists(out);
}

FILE* pe_datahome_open(char* path, const char* directory, const char* subdirectory, const char* name,
                       const char* extension, int mode) {
  char scratch[datahome_path_size_];
  char* out = path != nullptr ? path : scratch;
  if (!pe_datahome_find(out, directory, subdirectory, name, extension, mode)) return nullptr;
  return pe_path_fopen(out, "rb");
}

int pe_objedithome_setdir(const char* directory) {
  Engine_lock lock(home_lock_);
  return set_edit_home_locked_(directory);
}

int pe_objedithome_setfunc(pe_home_rtn routine) {
  return pe_objedithome_setdir(routine != nullptr ? routine() : nullptr);
}

const char* pe_objedithome_getdir(void) {
  Engine_lock lock(home_lock_);
  if (!edit_home_.set) set_edit_home_locked_(environment_("PEOBJEDITHOME"));
  return edit_home_.text;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
