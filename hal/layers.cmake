# Floors of hal/, lowest first: a file may include headers of its own floor
# and of the floors listed before it, never of a floor listed after it.
#   image   the CPU raster image and its blur and dilation; no GL
set(PELLTIDE_LAYERS_hal
  image)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_hal
)
