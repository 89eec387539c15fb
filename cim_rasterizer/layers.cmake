# Floors of cim_rasterizer/, lowest first: a file may include headers of its
# own floor and of the floors listed before it, never of a floor listed after it.
#   properties  the colour type, typed values, property sets and the static
#               definition tables with their lookups
#   effects     the property sets with behaviour: geometric effects, marker and
#               text placements, alignments
#   model       symbols, overrides, symbol layers and strokes, patterns, markers
set(PELLTIDE_LAYERS_cim_rasterizer
  properties
  effects
  model)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_cim_rasterizer
)
