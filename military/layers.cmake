# Floors of military/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   dictionary  the shared military names, the dictionary database (the only
#               place that includes sqlite3.h) and its data provider, the rule
#               engines, the dictionary search and the symbol dictionary
#   symbols     the renderer side: the dictionary adapter and search facade,
#               the symbol images and the dictionary renderer with its labels
#   processing  the control points of tactical graphics and the message
#               processors
set(PELLTIDE_LAYERS_military
  dictionary
  symbols
  processing)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_military
)
