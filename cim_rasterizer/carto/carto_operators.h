// The 21 carto operators of the factory, one class per operator type, each
// from the header of its family: the geometric effects and the marker and
// text placements. Stateless; any thread.
#pragma once

#include "cim_rasterizer/carto/area_placement_operators.h"
#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/jog_tapered_operators.h"
#include "cim_rasterizer/carto/line_placement_operators.h"
#include "cim_rasterizer/carto/operator_arrow.h"
#include "cim_rasterizer/carto/operator_dash.h"
#include "cim_rasterizer/carto/operator_wave.h"
#include "cim_rasterizer/carto/path_editing_operators.h"
#include "cim_rasterizer/carto/text_placement_operators.h"
#include "cim_rasterizer/carto/transformation_cursor.h"
