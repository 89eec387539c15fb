// Fuzzes the network index reader on outside "_edge_chains" files (see
// network_index_fuzz.h).
#define PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX "_edge_chains"
#include "tests/fuzz/network_index_fuzz.h"
