#pragma once
// Shared-library loading for the factory's external database back ends: a
// library named by a short name is opened from the one library directory
// the application sets, its symbols looked up and the library closed. Names
// come from the factory's database list, which the environment can set, so
// a name never chooses its own directory. The caller owns a handle from
// pe_loadlib_open to pe_loadlib_close. The directory is process-wide state
// under a lock.

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_loadlib_t;

// Sets the directory libraries are opened from (at most 255 characters;
// null, empty or longer leaves none, and nothing can be opened).
void pe_loadlib_setdir(const char* directory);
// The directory set, or an empty text.
const char* pe_loadlib_getdir(void);

// Opens the library of that short name from the library directory: a name
// without an extension gets "lib" in front (unless it begins with "lib")
// and ".so" after it, so mydb is libmydb.so; mydb.so.2 stays as it is. The
// library is bound at once and its symbols kept local. Null for a null or
// empty name, a name holding '/' or '\\' (or just "." or ".."), no
// directory set, a path of 256 bytes or more, no memory or a failed open.
pe_loadlib_t* pe_loadlib_open(const char* name);
// The symbol's address, or null. Requires: a live handle (null gives null).
void* pe_loadlib_address(pe_loadlib_t* handle, const char* symbol);
// Unloads the library when unload is set, then frees the handle; null does
// nothing.
void pe_loadlib_close(pe_loadlib_t* handle, int unload);
// The path that was opened (borrowed); empty for null.
const char* pe_loadlib_path(const pe_loadlib_t* handle);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
