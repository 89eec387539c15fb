# Floors of geocoding/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   values    the geocoding exception, variants, property sets and the
#             case-insensitive comparison every other floor shares
#   store     the locator's data: plain files and the compound container,
#             blocked and bit-level streams, prefix codes, the memory manager,
#             compressed storages, dictionaries, relationships, geometry
#             storage, and the geometry and text utilities the locators share
#   expressions  the value expressions of a definition (virtual values and
#             their hosts), records, data fields and virtual rows, candidates,
#             the candidate formatter, equivalency tables and the plugin
#             interface
#   grammar   the address grammar model (symbols, alternatives, states),
#             character sets, terminal patterns, grammar and synonym
#             dictionaries, symbol value generation, result evaluators and
#             the ranking strategy: what a definition builds and the parser reads
#   plugins   the plugin registry and the plugins a definition names by name
#             (arithmetic, boolean, text similarity scores, ...); below the
#             definition, whose loader creates them
#   definition  the locator definition: the ".locb" reader, the mapping
#             schema and the loaded configuration
#   parsing   the address parser: its settings, search strategy and
#             dictionary bindings, the parser inputs and separator rules
#             (locators build one parser each, so it stands below them)
#   locators  locator files, the geocoder interface and the single and
#             composite locators
set(PELLTIDE_LAYERS_geocoding
  values
  store
  expressions
  grammar
  plugins
  definition
  parsing
  locators)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_geocoding
)
