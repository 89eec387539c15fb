# Floors of routing/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   solve                 the route solving model (settings, stops, barriers,
#                         solve conditions, the routing exception, the
#                         result), cost matrices, the search queue, traversal
#                         results, network locations and the shortest path
#                         search with its output
#   directions/core       what every stage of directions reads and writes:
#                         recognition results, the recognition data (the
#                         evaluator interface and its key names) and the
#                         conversion of lengths and durations between units
#   directions/language   the directions style model and its enumeration
#                         texts, the style documents and their reader, the
#                         language resources and their reader
#   directions/recognition the evaluators (and, later, the recognizers and
#                         their launcher) that read a leg's traversal for the
#                         style, and the evaluators manager that owns them
#   directions/assembly   the directions generator, which runs the stages
#                         over each leg the route task hands up
set(PELLTIDE_LAYERS_routing
  solve
  directions/core
  directions/language
  directions/recognition
  directions/assembly)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_routing
  # The route task owns the directions generator and hands it each leg; the
  # task's header only declares the generator, whose header names nothing
  # above solve/ but its own floor's classes.
  "solve/route_task.cpp -> directions/assembly/directions_generator.h"
  # Path construction runs the generator over each leg under the task's
  # directions mutex; same reason as above.
  "solve/path_construction.cpp -> directions/assembly/directions_generator.h"
)
