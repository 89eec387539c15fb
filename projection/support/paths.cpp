/*
 * Splits, joins and rewrites path texts, creates directories, and saves and loads small text
 * files. The text routines are templates serving both char and UTF-16 paths; wide calls that
 * create, save or load convert to UTF-8 and use the char version. Both slash kinds count as
 * separators in input, while joining writes the platform's own. Buffers changed in place carry no
 * size, so the caller must provide the room.
 */
#include "projection/support/paths.h"

#include <cstdio>
#include <cstring>

#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// UTF-8 area of a converted wide path.
constexpr int utf8_path_len_ = 768;
// Full path handed out by a directory walk, with room to spare.
constexpr int walk_path_len_ = 258;
// Working copy of a path being created directory by directory.
constexpr int make_dir_work_len_ = 256;

template <class U>
bool is_sep_(U c) {
  return c == '/' || c == '\\';
}

template <class U>
size_t length_(const U* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

template <class U>
const U* basename_(const U* path) {
  if (!path) return nullptr;
  const U* base = path;
  for (const U* p = path; *p; ++p)
    if (is_sep_(*p)) base = p + 1;
  return base;
}

template <class U>
U* dirname_(U* dst, const U* path) {
  if (!dst) return nullptr;
  dst[0] = 0;
  if (!path || !*path) return dst;
  const size_t n = length_(path);
  const U* base = basename_(path);
  if (base == path) {
    dst[0] = '.';
    dst[1] = 0;
    return dst;
  }
  // The separator before the base name goes too: "a/b.txt" has its base at 2, so cut is 1 and "a"
  // remains. The whole path is copied before the cut, so dst needs room for all of it, not just
  // for the directory.
  const size_t cut = static_cast<size_t>(base - path) - 1;
  std::memmove(dst, path, n * sizeof(U));
  dst[cut] = 0;
  return dst;
}

// Searching only the base name keeps dots in directories out: "v1.2/data" has no extension,
// "mydb.so.2" gives "2". A trailing dot gives an empty text, not null.
template <class U>
const U* ext_get_(const U* path) {
  const U* base = basename_(path);
  if (!base) return nullptr;
  const U* dot = nullptr;
  for (const U* p = base; *p; ++p)
    if (*p == '.') dot = p;
  return dot ? dot + 1 : nullptr;
}

int exact_compare_(const char* a, const char* b) { return pe_strcmp_i(a, b); }
int exact_compare_(const pe_uchar* a, const pe_uchar* b) { return pe_strcmp_i_u(a, b); }

template <class U>
U* ext_set_(U* path, const U* ext) {
  if (!path) return nullptr;
  if (!ext || !*ext) return path;
  if (*ext == '.') ++ext;
  const U* current = ext_get_<U>(path);
  if (current && exact_compare_(current, ext) == 0) return path;
  // The extension is appended even after a different one: "a.txt" with "so" becomes "a.txt.so".
  // path needs room for the dot, the extension and the NUL.
  U* end = path + length_(path);
  *end++ = '.';
  const size_t n = length_(ext);
  std::memcpy(end, ext, (n + 1) * sizeof(U));
  return end;
}

template <class U>
U* filecat_(U* dir, const U* name) {
  if (!dir) return nullptr;
  U* end = dir + length_(dir);
  // An empty dir gets no separator, which would turn a relative name into one at the root.
  if (end != dir && !is_sep_(end[-1])) *end++ = static_cast<U>(pe_path_sep_char());
  const U empty[1] = {0};
  if (!name) name = empty;
  std::memcpy(end, name, (length_(name) + 1) * sizeof(U));
  return dir;
}

template <class U>
U* fix_(U* path, int style) {
  const U sep = static_cast<U>(pe_path_sep_char_type(style));
  for (U* p = path; p && *p; ++p)
    if (is_sep_(*p)) *p = sep;
  return path;
}

// The UTF-8 form of a wide path, cut at the engine's path area.
struct Utf8_path {
  char text[utf8_path_len_];
  explicit Utf8_path(const pe_uchar* path) { pe_str_uni_to_utf8(text, path, utf8_path_len_); }
};

}  // namespace

extern "C" {

const char* pe_path_basename(const char* path) { return basename_(path); }
const pe_uchar* pe_path_basename_u(const pe_uchar* path) { return basename_(path); }
char* pe_path_dirname(char* dst, const char* path) { return dirname_(dst, path); }
pe_uchar* pe_path_dirname_u(pe_uchar* dst, const pe_uchar* path) { return dirname_(dst, path); }
const char* pe_path_ext_get(const char* path) { return ext_get_(path); }
const pe_uchar* pe_path_ext_get_u(const pe_uchar* path) { return ext_get_(path); }
char* pe_path_ext_set(char* path, const char* ext) { return ext_set_(path, ext); }
pe_uchar* pe_path_ext_set_u(pe_uchar* path, const pe_uchar* ext) { return ext_set_(path, ext); }
char* pe_path_dircat(char* dir, const char* name) { return filecat_(dir, name); }
char* pe_path_filecat(char* dir, const char* name) { return filecat_(dir, name); }
pe_uchar* pe_path_dircat_u(pe_uchar* dir, const pe_uchar* name) { return filecat_(dir, name); }
pe_uchar* pe_path_filecat_u(pe_uchar* dir, const pe_uchar* name) { return filecat_(dir, name); }
char* pe_path_fix(char* path, int style) { return fix_(path, style); }
pe_uchar* pe_path_fix_u(pe_uchar* path, int style) { return fix_(path, style); }

char pe_path_sep_char_type(int style) { return style == 1 ? '/' : style == 2 ? '\\' : pe_path_sep_char(); }

int pe_path_dir_exists(const char* path) { return pe_path_type(path) == PE_PATH_TYPE_DIR ? 1 : 0; }
int pe_path_file_exists(const char* path) { return pe_path_type(path) == PE_PATH_TYPE_FILE ? 1 : 0; }
int pe_path_dir_exists_u(const pe_uchar* path) { return pe_path_type_u(path) == PE_PATH_TYPE_DIR ? 1 : 0; }
int pe_path_file_exists_u(const pe_uchar* path) { return pe_path_type_u(path) == PE_PATH_TYPE_FILE ? 1 : 0; }

int pe_path_make_dir(const char* path, int recursive) {
  if (!path || !*path) return -1;
  if (pe_path_dir_exists(path)) return 0;
  if (!recursive) return pe_path_mkdir(path);

  // The root the walk starts from: "/", a drive "X:/", or "./".
  char work[make_dir_work_len_];
  const char sep = pe_path_sep_char();
  size_t w = 0;
  const char* rest = path;
  if (is_sep_(path[0])) {
    work[w++] = sep;
    rest = path + 1;
  } else if (path[0] && path[1] == ':' && is_sep_(path[2])) {
    work[w++] = path[0];
    work[w++] = ':';
    work[w++] = sep;
    rest = path + 3;
  } else {
    work[w++] = '.';
    work[w++] = sep;
  }
  work[w] = 0;
  // Each character of rest adds one to work, so this single check covers the writes in the loop: a
  // relative path may have 253 characters, as 2 + 253 = 255 leaves one byte for the NUL.
  if (w + std::strlen(rest) >= sizeof work) return -1;
  if (!pe_path_dir_exists(work)) return -1;

  // Ends work at the current length and makes that directory if it is missing; the next append
  // overwrites the NUL.
  auto ensure = [&]() -> int {
    work[w] = 0;
    return pe_path_dir_exists(work) ? 0 : pe_path_mkdir(work);
  };
  // For "a/b" work starts as "./"; the separator leads to "./a" and the final call to "./a/b". A
  // doubled separator just checks an existing directory again.
  for (const char* p = rest; *p; ++p) {
    if (is_sep_(*p)) {
      if (int rc = ensure()) return rc;
      work[w++] = sep;
    } else {
      work[w++] = *p;
    }
  }
  return ensure();
}

int pe_path_make_dir_u(const pe_uchar* path, int recursive) {
  if (!path) return -1;
  // The temporary lives until the end of this full expression, so its text stays valid throughout
  // the call.
  return pe_path_make_dir(Utf8_path(path).text, recursive);
}

int pe_path_save_str(const char* path, const char* text, int make_dirs) {
  if (!path || !*path || !text) return -1;
  if (make_dirs) {
    char dir[utf8_path_len_];
    if (std::strlen(path) >= sizeof dir) return -1;
    // A bare file name gives ".", the current directory, so nothing needs creating.
    pe_path_dirname(dir, path);
    if (pe_path_make_dir(dir, 1) != 0) return -1;
  }
  FILE* file = pe_path_fopen(path, "w");
  if (!file) return -1;
  const int written = std::fprintf(file, "%s\n", text);
  const int closed = std::fclose(file);
  // fclose writes what is still buffered, so a full disk may show only there.
  return written < 0 || closed != 0 ? -1 : 0;
}

int pe_path_save_str_u(const pe_uchar* path, const char* text, int make_dirs) {
  if (!path) return -1;
  return pe_path_save_str(Utf8_path(path).text, text, make_dirs);
}

int pe_path_load_str(const char* path, char* buffer, int size) {
  if (!buffer || size <= 0) return -1;
  buffer[0] = 0;
  if (!path || !*path) return -1;
  FILE* file = pe_path_fopen(path, "r");
  if (!file) return -1;
  // One byte is kept for the NUL; a longer file is cut without an error.
  const size_t n = std::fread(buffer, 1, static_cast<size_t>(size - 1), file);
  std::fclose(file);
  size_t out = 0;
  // out never passes i, so the text can be compacted in place. Newlines vanish without leaving a
  // space and tabs become spaces: "ab\n\tc" gives "ab c".
  for (size_t i = 0; i < n; ++i) {
    if (buffer[i] == '\n') continue;
    buffer[out++] = buffer[i] == '\t' ? ' ' : buffer[i];
  }
  buffer[out] = 0;
  pe_str_trim_buf(buffer);
  return 0;
}

int pe_path_load_str_u(const pe_uchar* path, char* buffer, int size) {
  if (!path) {
    // Clears the buffer here because pe_path_load_str, which otherwise does so, is not reached.
    if (buffer && size > 0) buffer[0] = 0;
    return -1;
  }
  return pe_path_load_str(Utf8_path(path).text, buffer, size);
}

int pe_dir_find_file(const char* dir, const char* pattern, char* name_out) {
  pe_uchar found[walk_path_len_] = {0};
  if (!pe_dir_process(dir, pattern, found, 0, pe_str_first_file_callback)) return 0;
  // Only the last part of the path found is handed out, written with a limit of 768 bytes, so
  // name_out should be that large.
  if (name_out) pe_str_uni_to_utf8(name_out, pe_path_basename_u(found), utf8_path_len_);
  return 1;
}

int pe_dir_find_file_u(const pe_uchar* dir, const char* pattern, pe_uchar* name_out) {
  pe_uchar found[walk_path_len_] = {0};
  if (!pe_dir_process_u(dir, pattern, found, 0, pe_str_first_file_callback)) return 0;
  // The limit here is 258 - 2 = 256 UTF-16 units, not bytes.
  if (name_out) pe_strncpy_u(name_out, pe_path_basename_u(found), walk_path_len_ - 2);
  return 1;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
