# Floors of projection/, lowest first: a file may include headers of its own floor
# and of the floors listed before it, never of a floor listed after it.
#   core       the type masks and the object header every object begins with,
#              the parameter table, and the declarations of what the top floors
#              define: the projection and method registries with their vector
#              records, and the entry points of the XML form
#   text       the bracketed text form and the synonym lookups it names objects by
#   registry   the registry tables, which name every projection, horizon and
#              method vector of the floors below
set(PELLTIDE_LAYERS_projection
  support
  errors
  core
  geodesy
  tables
  text
  objects
  methods
  transformations
  conversions
  horizons
  notations
  xml
  factory
  wrappers
  registry)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_projection
)
