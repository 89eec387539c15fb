// Moved to map_renderer/symbols/text/bi_di.h (the symbols stand below the pipeline
// now); this forwarding header goes with the release after 0.1.
#pragma once

#include "map_renderer/symbols/text/bi_di.h"
