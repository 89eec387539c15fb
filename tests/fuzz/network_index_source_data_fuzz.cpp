// Fuzzes the network index reader on outside "_source_data" files (see
// network_index_fuzz.h).
#define PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX "_source_data"
#include "tests/fuzz/network_index_fuzz.h"
