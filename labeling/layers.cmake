# Floors of labeling/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   expressions  label expressions and the attributes they read
#   classes      label classes
#   placement    the engine's light geometry: parts, rotated rectangles,
#                footprints, polygon label points, line simplification,
#                render positions and the alternative-position generators
#   families     feature records, feature families, label families, labels
#   layout       a label's baseline, render position and footprint
#   engine       the label engine the map's label layer drives
set(PELLTIDE_LAYERS_labeling
  expressions
  classes
  placement
  families
  layout
  engine)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_labeling
)
