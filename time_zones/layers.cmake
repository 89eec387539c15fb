# Floors of time_zones/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   data   the constant rule tables and zone names, written by
#          scripts/generate_time_zone_rules.py
#   rules  the code that reads them: day rules and calendar arithmetic,
#          zone codes from names, zone offsets
set(PELLTIDE_LAYERS_time_zones
  data
  rules)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_time_zones
)
