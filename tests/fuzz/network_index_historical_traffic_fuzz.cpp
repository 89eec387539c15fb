// Fuzzes the network index reader on outside "_historical_traffic" files (see
// network_index_fuzz.h).
#define PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX "_historical_traffic"
#include "tests/fuzz/network_index_fuzz.h"
