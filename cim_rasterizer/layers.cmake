# Floors of cim_rasterizer/, lowest first: a file may include headers of its
# own floor and of the floors listed before it, never of a floor listed after it.
#   properties  the colour type, typed values, property sets and the static
#               definition tables with their lookups
#   carto       the carto operator framework: operator classes and types, the
#               process-wide operator factory, the path-by-path cursor bases,
#               the placement result cursors and the shared curve functions
#   effects     the property sets with behaviour: geometric effects, marker and
#               text placements (run through their carto operators), alignments
#   model       symbols, overrides, symbol layers and strokes, patterns, markers
#   draw        the symbol draw traversal down to the drawing primitives
#   json        the CIM symbol JSON reader and writer
set(PELLTIDE_LAYERS_cim_rasterizer
  properties
  carto
  effects
  model
  draw
  json)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_cim_rasterizer
)
