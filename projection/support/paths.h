#pragma once
// Path manipulation of the projection engine: base names, directory names,
// extensions, joining, separator rewriting, existence tests, recursive
// directory creation and one-line text files. '/' and '\\' both count as
// separators when a path is read; the engine writes '/'. Wide (_u) forms
// work on 16-bit units and reach the file system through UTF-8. Failures
// come back as results only. Re-entrant.

#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Pointer just after the last separator, or path itself; null for null.
const char* pe_path_basename(const char* path);
const pe_uchar* pe_path_basename_u(const pe_uchar* path);
// Copies path into dst cut at its last separator: "." without separator, ""
// when the only separator leads, "" for null or empty. Returns dst (null for
// null). Requires: dst holds the path.
char* pe_path_dirname(char* dst, const char* path);
pe_uchar* pe_path_dirname_u(pe_uchar* dst, const pe_uchar* path);
// Pointer just after the last '.' of the base name, or null.
const char* pe_path_ext_get(const char* path);
const pe_uchar* pe_path_ext_get_u(const pe_uchar* path);
// Appends "." and ext (a leading '.' of ext ignored) unless ext is null or
// empty or already the path's extension (pe_strcmp_i). Returns path when
// nothing was appended, else the appended extension; null for null.
// Requires: path has room for the extension.
char* pe_path_ext_set(char* path, const char* ext);
pe_uchar* pe_path_ext_set_u(pe_uchar* path, const pe_uchar* ext);
// Appends name with one separator between unless dir is empty or already
// ends with one. Returns dir. Requires: dir has room for name.
char* pe_path_dircat(char* dir, const char* name);
char* pe_path_filecat(char* dir, const char* name);
pe_uchar* pe_path_dircat_u(pe_uchar* dir, const pe_uchar* name);
pe_uchar* pe_path_filecat_u(pe_uchar* dir, const pe_uchar* name);
// Rewrites every separator: style 1 '/', 2 '\\', other the platform's.
char* pe_path_fix(char* path, int style);
pe_uchar* pe_path_fix_u(pe_uchar* path, int style);
char pe_path_sep_char_type(int style);

// 1 when the path is a directory (a regular file), else 0.
int pe_path_dir_exists(const char* path);
int pe_path_file_exists(const char* path);
int pe_path_dir_exists_u(const pe_uchar* path);
int pe_path_file_exists_u(const pe_uchar* path);
// Creates the directory, with recursive non-zero also its missing parents.
// 0 on success or when it exists; -1, or the failing pe_path_mkdir result,
// otherwise; -1 also for a null or empty path or one of 256 bytes or more.
int pe_path_make_dir(const char* path, int recursive);
int pe_path_make_dir_u(const pe_uchar* path, int recursive);

// Replaces the file with text and a newline; make_dirs non-zero first
// creates its directory. 0, or -1 on any failure.
int pe_path_save_str(const char* path, const char* text, int make_dirs);
int pe_path_save_str_u(const pe_uchar* path, const char* text, int make_dirs);
// Reads at most size - 1 bytes of the file, tabs as blanks, newlines
// removed, trimmed. 0, or -1 (buffer empty) on any failure.
int pe_path_load_str(const char* path, char* buffer, int size);
int pe_path_load_str_u(const pe_uchar* path, char* buffer, int size);

// Writes the base name of the first regular file in dir (not recursive)
// whose name matches the glob pattern into name_out and returns 1; 0 when
// there is none. Requires: name_out holds 768 bytes (the _u form 256 units).
int pe_dir_find_file(const char* dir, const char* pattern, char* name_out);
int pe_dir_find_file_u(const pe_uchar* dir, const char* pattern, pe_uchar* name_out);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
