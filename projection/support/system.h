#pragma once
// The projection engine's thin layer over the operating system: bounded
// formatted text, a console trace line, the environment, exit registration,
// array search, path types, file deletion, directory creation, file opening
// and directory walks. Every path operation takes a UTF-8 path, its _u form a
// UTF-16 one (converted into at most 767 bytes of UTF-8; longer paths are cut).
// Failures come back as results only (0 / -1, null, type 0). Keeps no state;
// as thread-safe as the platform calls it makes.

#include <cstdarg>
#include <cstdio>

#include "projection/support/strings.h"
#include "projection/support/vector.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Formats into buffer, at most size - 1 characters and a terminator. The
// text's length, or size - 1 when it was cut or cannot be formatted; 0 (and
// nothing written) for a null buffer or a size below 1.
int pe_vsnprintf(char* buffer, int size, const char* format, va_list args);
int pe_snprintf(char* buffer, int size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Writes one line (at most 4094 characters and a line feed) to "/dev/console";
// nothing happens when the console cannot be opened.
void pe_odprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

char pe_get_decimal_point_char(void);  // always '.'
char pe_path_sep_char(void);           // always '/'
// The variable's value, or null when it is not set.
const char* pe_getenv(const char* name);
// Registers routine to run at process exit (or library unload); 0 on success.
int pe_atexit(void (*routine)(void));

// Compare routine of a search: (key, element) -> negative, 0 or positive.
// The key need not have the element's type.
typedef int (*pe_search_compare_rtn)(const void* key, const void* element);
// A matching element: binary search when sorted (elements ordered under the
// routine), else the first match from the start; null when none or count 0.
void* pe_search(const void* key, const void* first, int count, int size, int sorted, pe_search_compare_rtn compare);

// Path types: 0 none (missing or cannot be examined), 1 regular file,
// 2 directory, 3 anything else. Symbolic links are followed.
enum { PE_PATH_TYPE_NONE = 0, PE_PATH_TYPE_FILE = 1, PE_PATH_TYPE_DIR = 2, PE_PATH_TYPE_OTHER = 3 };
int pe_path_type(const char* path);
int pe_path_type_u(const pe_uchar* path);
// Removes a file or an empty directory; 0 on success, -1 on failure.
int pe_path_file_delete(const char* path);
int pe_path_file_delete_u(const pe_uchar* path);
// Creates one directory (mode 0777 before the umask, no parents); 0 on
// success, -1 on failure, also when it exists.
int pe_path_mkdir(const char* path);
int pe_path_mkdir_u(const pe_uchar* path);
// The platform's open stream, or null; the caller closes it.
FILE* pe_path_fopen(const char* path, const char* mode);
FILE* pe_path_fopen_u(const pe_uchar* path, const char* mode);

// Routine of a directory walk: (context, full UTF-16 path of a matching file);
// 0 continues the walk, any other value ends it and becomes its result.
typedef int (*pe_dir_process_rtn)(void* context, const pe_uchar* path);
// Walks the directory (recursing into subdirectories when recurse is set,
// whatever their names) and calls routine for every regular file whose base
// name matches the glob pattern (null or empty: every name). Full paths hold
// at most 255 UTF-16 units; entries whose path would be longer are skipped.
// An entry that cannot be examined ends the walk. 0 when the walk ran to its
// end or did not start, else the routine's first non-zero result.
int pe_dir_process_u(const pe_uchar* directory, const char* pattern, void* context, int recurse,
                     pe_dir_process_rtn routine);
// The same for a UTF-8 directory; the routine still receives UTF-16 paths.
int pe_dir_process(const char* directory, const char* pattern, void* context, int recurse, pe_dir_process_rtn routine);
// A new growable array of the matching files' full paths, sorted under
// pe_strcmp_ci without duplicates: 768-byte UTF-8 elements (pe_dir_list) or
// 256-unit UTF-16 elements (pe_dir_list_u). Empty for a missing directory;
// null only when the array cannot be made. Freed with pe_vector_destroy.
pe_vector_t* pe_dir_list(const char* directory, const char* pattern, int recurse);
pe_vector_t* pe_dir_list_u(const pe_uchar* directory, const char* pattern, int recurse);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
