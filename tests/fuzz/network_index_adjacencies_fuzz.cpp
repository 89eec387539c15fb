// Fuzzes the network index reader on outside "_adjacencies" files (see
// network_index_fuzz.h).
#define PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX "_adjacencies"
#include "tests/fuzz/network_index_fuzz.h"
