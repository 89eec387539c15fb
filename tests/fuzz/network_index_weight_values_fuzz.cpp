// Fuzzes the network index reader on outside "_weight_values" files (see
// network_index_fuzz.h).
#define PELLTIDE_NETWORK_INDEX_FUZZ_SUFFIX "_weight_values"
#include "tests/fuzz/network_index_fuzz.h"
