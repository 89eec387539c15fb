# Floors of hal/, lowest first: a file may include headers of its own floor
# and of the floors listed before it, never of a floor listed after it.
#   image      the CPU raster image and its blur and dilation; no GL
#   gl         the entry-point table and the checked call (the only GLES/EGL includes)
#   state      the enumerations, render states and the device state
#   device     the device, its back end, the bind cache, the GL utilities
#   resources  textures, buffers, vertex layouts, shader programs, frame buffers
#   renderers  the textured-quad program and the offscreen buffer
set(PELLTIDE_LAYERS_hal
  image
  gl
  state
  device
  resources
  renderers)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
# The device and its bind cache call back into the resources they bind (a
# draw applies the current program's bindings; a bind runs the resource's
# own bind); their headers only declare the resource classes.
set(PELLTIDE_LAYER_EXCEPTIONS_hal
  "device/device.cpp -> resources/shader_program.h"
  "device/bind_helper.cpp -> resources"
)
