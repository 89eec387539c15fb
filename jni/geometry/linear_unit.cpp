// Natives of com.kaldo.core.geometry.LinearUnit (the answers are shared with the
// other unit kinds).
#include "jni/geometry/unit_kind_natives.h"

PELLTIDE_JAVA_UNIT_KIND_NATIVES(LinearUnit)
