#pragma once
// Data homes: the directory under which the engine finds its data files (the
// grids of the transformation methods) and the directory of the editable
// text databases. Each is set by the application, or else read once from the
// environment ("PEDATAHOME", "PEOBJEDITHOME") when first asked for. The
// state is process-wide and guarded by one lock, so that the first lookups
// may come from several threads; the texts returned are kept for the
// process's life, unchanged when a home is set again.

#include <cstdio>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

typedef const char* (*pe_home_rtn)(void);

// Marks the data home set: a non-empty text of at most 255 characters
// becomes it; null, empty or longer texts leave it empty.
void pe_datahome_setdir(const char* directory);
// pe_datahome_setdir of the routine's result (null routine: null).
void pe_datahome_setfunc(pe_home_rtn routine);
// The data home (may be empty); when nothing was set, "PEDATAHOME" is read
// once (ignored in a set-user-id or set-group-id process).
const char* pe_datahome_getdir(void);

// The data file home/directory/subdirectory/name.extension (empty parts
// left out): 1 when it exists, else 0; path (256 bytes, may be null)
// receives the composed path. A leading "dataset_" of the name is dropped
// and the extension added unless the name has it. Mode 0 takes the name as
// it is; mode 1 finds the first file of that directory whose name matches
// it without regard to ASCII case. Names come from text, so a file name
// holding "/", "\\", "..", "*" or "?", and a directory or subdirectory
// holding "\\", "..", "*" or "?", is refused (0): the file found always lies
// inside the data home. Paths of 256 bytes or more are refused too.
int pe_datahome_find(char* path, const char* directory, const char* subdirectory, const char* name,
                     const char* extension, int mode);
// That file opened for binary reading, or null; the caller closes it.
FILE* pe_datahome_open(char* path, const char* directory, const char* subdirectory, const char* name,
                       const char* extension, int mode);

// Marks the editable-database home set to the text, cut to 255 characters
// (null as empty); the number of characters kept.
int pe_objedithome_setdir(const char* directory);
int pe_objedithome_setfunc(pe_home_rtn routine);
// The editable-database home (may be empty); when nothing was set,
// "PEOBJEDITHOME" is read once, as the data home's variable.
const char* pe_objedithome_getdir(void);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
