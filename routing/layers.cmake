# Floors of routing/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   solve     the route solving model (settings, stops, barriers, solve
#             conditions, the routing exception, the result), cost matrices,
#             the search queue, traversal results, network locations and
#             the shortest path search with its output
# The directions (directions/, with language/ below recognition/ below
# assembly/) will stand above solve/: the route task hands legs up to them.
set(PELLTIDE_LAYERS_routing
  solve)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_routing
)
