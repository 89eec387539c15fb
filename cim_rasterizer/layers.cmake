# Floors of cim_rasterizer/, lowest first: a file may include headers of its
# own floor and of the floors listed before it, never of a floor listed after it.
#   carto       the carto operator framework: operator classes and types, the
#               process-wide operator factory, the path-by-path cursor bases,
#               the placement result cursors and the shared curve functions
set(PELLTIDE_LAYERS_cim_rasterizer
  carto)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_cim_rasterizer
)
