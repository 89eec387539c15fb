/*
 * Opens shared libraries by short name from one process-wide directory. pe_loadlib_setdir stores
 * the directory; pe_loadlib_open copies it, appends the file name built from the short name and
 * passes the result to dlopen. The handle carries the platform handle and the path for the later
 * address, path and close calls. Lengths are checked before the texts are joined, because the
 * append steps take no buffer size.
 */
#include "projection/support/loadlib.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "projection/support/engine_mutex.h"
#include "projection/support/kept_text.h"
#include "projection/support/memory.h"
#include "projection/support/paths.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_loadlib_t {
  void* library;        // the platform loader's handle
  char path[256];       // the path opened
  pe_uchar upath[256];  // the same in UTF-16
};

}  // extern "C"

namespace {

constexpr int loadlib_path_size_ = 256;

// The library directory, a kept text: what getdir handed out stays
// readable when another thread sets it again.
Engine_mutex directory_lock_;
const char* directory_ PELLTIDE_GUARDED_BY(directory_lock_) = "";

bool plain_name_(const char* name) {
  return std::strchr(name, '/') == nullptr && std::strchr(name, '\\') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

}  // namespace

extern "C" {

void pe_loadlib_setdir(const char* directory) {
  // A directory that does not fit is dropped, not cut, since a shortened path could name another
  // directory; 255 characters pass, 256 do not.
  const bool fits = directory != nullptr && std::strlen(directory) < static_cast<size_t>(loadlib_path_size_);
  const char* kept = kept_text(fits ? directory : "", loadlib_path_size_);
  Engine_lock lock(directory_lock_);
  directory_ = kept != nullptr ? kept : "";
}

const char* pe_loadlib_getdir(void) {
  Engine_lock lock(directory_lock_);
  return directory_;
}

pe_loadlib_t* pe_loadlib_open(const char* name) {
  if (name == nullptr || *name == '\0' || !plain_name_(name)) return nullptr;
  char file[loadlib_path_size_];
  // The prefix, the extension and the NUL take 7 bytes, so the longest name accepted has 248
  // characters.
  if (std::strlen(name) + 7 >= sizeof file) return nullptr;  // room for "lib" and ".so"
  file[0] = '\0';
  if (pe_path_ext_get(name) == nullptr) {
    if (std::strncmp(name, "lib", 3) != 0) pe_strncpy(file, "lib", sizeof file);
    std::strcat(file, name);
    pe_path_ext_set(file, "so");
  } else {
    pe_strncpy(file, name, sizeof file);
  }
  char path[loadlib_path_size_];
  {
    // Held only for the copy, so the library initialisers that dlopen runs do not run under this
    // lock.
    Engine_lock lock(directory_lock_);
    pe_strncpy(path, directory_, sizeof path);
  }
  // The 2 covers separator and NUL: a directory of 240 characters with libmydb.so gives 240 + 10 +
  // 2 = 252 and passes.
  if (path[0] == '\0' || std::strlen(path) + std::strlen(file) + 2 >= sizeof path) return nullptr;
  pe_path_filecat(path, file);

  void* block = pe_allocate_rtn(sizeof(pe_loadlib_t), 0, 0);
  if (block == nullptr) return nullptr;
  auto* handle = new (block) pe_loadlib_t;
  pe_strncpy(handle->path, path, sizeof handle->path);
  pe_str_asc_to_uni(handle->upath, handle->path, loadlib_path_size_);
  // Bound at once and kept local to the library, as the back ends expect.
  handle->library = dlopen(handle->path, RTLD_NOW | RTLD_LOCAL);
  if (handle->library == nullptr) {
    pe_deallocate_rtn(block, 0, 0);
    return nullptr;
  }
  return handle;
}

void* pe_loadlib_address(pe_loadlib_t* handle, const char* symbol) {
  if (handle == nullptr || handle->library == nullptr || symbol == nullptr) return nullptr;
  return dlsym(handle->library, symbol);
}

void pe_loadlib_close(pe_loadlib_t* handle, int unload) {
  if (handle == nullptr) return;
  // With unload 0 the library stays loaded, so addresses already looked up remain usable after the
  // handle is gone.
  if (unload != 0 && handle->library != nullptr) dlclose(handle->library);
  pe_deallocate_rtn(handle, 0, 0);
}

const char* pe_loadlib_path(const pe_loadlib_t* handle) { return handle != nullptr ? handle->path : ""; }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
