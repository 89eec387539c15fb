# Floors of map_renderer/, lowest first: a file may include headers of its own
# floor and of the floors listed before it, never of a floor listed after it.
#   values     value types the label engine may see (the only floor labeling/
#              may include)
#   animation  timer, fader, easing curves, animations and their manager
#   view       the world transform, display properties and the time extent
#   settings   process-wide renderer settings and the map utilities:
#              spatial-reference equivalence, wrap-around splitting, the JSON
#              field finder, the serialised spatial-reference factory
#   dispatch   the map's dispatch thread and the process-wide worker pool
#   layers     the layer base, 2D layers, drawables, layer messages,
#              labelables, group layers and the layer host: the side of the
#              map a bound layer uses, which the map implements, so no layer
#              floor includes core/
#   symbols    the symbol tree: the common symbol interface, the marker,
#              line and fill families, the symbol factory and symbol JSON,
#              the CIM layers of the simple symbols, the glyph source and
#              glyph rasteriser interfaces the symbols and the textures
#              manager share, the names of sequences, the text layout
#              (text/) the symbols and the canvas layers draw with, and the
#              interface of the sequence builder the symbols' GPU members
#              call. It lies below the pipeline because the pipeline binds,
#              makes and copies symbols (type codes, outlines, pictures,
#              texture fonts); the symbols describe what they draw and name
#              graphics and the pipeline's buffers, glyphs and sequences by
#              declaration only: the floor of graphic sequences builds.
#   pipeline   the vector pipeline and the host resource requests
#   graphic_model
#              graphics: geometry, symbol, typed attributes and the GPU
#              sequences their symbols build; a floor of its own because
#              what chooses symbols per graphic (renderers) and what holds
#              graphics (both graphics layers, labels, location) stand on it
#   graphic_sequences
#              the symbols' sequence builder: what each symbol describes,
#              built for a graphic into the pipeline's sequences of a graphic
#              buffer. Above the graphic model, whose graphics it reads, and
#              the pipeline, whose sequences it fills; the symbols reach it
#              through the interface on their own floor
#              (symbols/symbol_sequence_builder.h), whose one instance this
#              floor defines
#   renderers  the renderers that choose a symbol and an angle per graphic
#              or per geodatabase row, with their renderer JSON; above the
#              graphic model, whose graphics they read, and below the
#              graphics layers, which install and ask them
#   graphics   graphics layers and the label layer
#   location   the location display
#   tiles      tiled layers
#   canvas     canvas layers, canvas drawables and service image layers
#   features   the feature cache, the feature sources and the feature layer:
#              rows of the geodatabase drawn through the renderers and symbols
#   grids      grid layers and the map's background grid
#   core       the map: lifecycle, frame loop, layer manager, navigation and
#              its animator; it owns and drives every floor below and is the
#              host its layers bind to
set(PELLTIDE_LAYERS_map_renderer
  values
  animation
  view
  settings
  dispatch
  layers
  symbols
  pipeline
  graphic_model
  graphic_sequences
  renderers
  graphics
  location
  tiles
  canvas
  features
  grids
  core)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
# None: map_renderer/ is a DAG by its includes.
set(PELLTIDE_LAYER_EXCEPTIONS_map_renderer
)
