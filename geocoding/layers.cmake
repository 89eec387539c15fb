# Floors of geocoding/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   values    the geocoding exception, variants, property sets and the
#             case-insensitive comparison every other floor shares
#   store     the locator's data: plain files and the compound container,
#             blocked and bit-level streams, prefix codes, the memory manager,
#             compressed storages, dictionaries, relationships, geometry
#             storage, and the geometry and text utilities the locators share
#   locators  locator files, the geocoder interface, the definition,
#             candidates and the single and composite locators
# The address parser (parsing/) and the plugins (plugins/) will stand above
# locators/ in this order.
set(PELLTIDE_LAYERS_geocoding
  values
  store
  locators)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_geocoding
)
