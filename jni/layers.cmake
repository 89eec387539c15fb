# Floors of jni/, lowest first: a file may include headers of its own floor
# and of the floors listed before it.
#   bridge    the cached VM and library entry, the callback holder, the one
#             exception guard, the string, geometry and spatial-reference
#             conversions every native uses
#   geometry  the natives of com.kaldo.core.geometry, one file per Java class
#   geocode   the natives of com.kaldo.core.tasks.geocode: a local locator
#             behind a checked handle
#   geodatabase  the natives of com.kaldo.core.geodatabase and of the local
#             query utility, with the geodatabase handle and the query JSON
#   map       the natives of com.kaldo.android.map, one file per Java class,
#             with the map, device and layer handles they share
#   symbol    the natives of com.kaldo.core.symbol
#   routing   the natives of com.kaldo.core.tasks.rv, with the route
#             parameters handle and the conversions the route natives share
#   pelltide_java.cpp  the shared library's own source, which includes nothing
set(PELLTIDE_LAYERS_jni
  bridge
  geometry
  geocode
  geodatabase
  map
  symbol
  routing
  pelltide_java.cpp)
set(PELLTIDE_LAYER_EXCEPTIONS_jni "")
