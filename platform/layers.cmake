# Floors of platform/, lowest first: a file may include headers of its own floor
# and of the floors listed before it, never of a floor listed after it.
#   log      Android's log, with the captures tests read it through
#   raster   bitmaps, canvases, paints, paths, matrices, typefaces, streams and
#            the image codecs
#   text     the layout engine and its font instances, which shape on the
#            typefaces of the floor below
#   android  the Android bitmap and log libraries (shared libraries of their
#            own, libjnigraphics.so and liblog.so)
#   watermark  a double of the outside watermark detector libzintaro.so is
#            linked against (a shared library of its own, libmarkvane.so)
set(PELLTIDE_LAYERS_platform
  log
  raster
  text
  android
  watermark)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_platform
)
