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
#              the CIM layers of the simple symbols, and the glyph source
#              interface the symbols offer the textures manager. It lies
#              below the pipeline because the pipeline binds, makes and
#              copies symbols (type codes, outlines, pictures, texture
#              fonts); the symbol headers name the pipeline's buffers and
#              sequences by declaration only, and the symbol sources that
#              reach into the pipeline (glyphs, sequences) are listed as
#              exceptions below.
#   pipeline   the vector pipeline and the host resource requests
#   graphic_model
#              graphics: geometry, symbol, typed attributes and the GPU
#              sequences their symbols build; a floor of its own because
#              what chooses symbols per graphic (renderers) and what holds
#              graphics (both graphics layers, labels, location) stand on it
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
  renderers
  graphics
  location
  tiles
  canvas
  features
  grids
  core)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
set(PELLTIDE_LAYER_EXCEPTIONS_map_renderer
# A texture-font symbol names and finds its font through the pipeline's
# texture fonts and textures manager, which in turn bind such symbols.
  "symbols/texture_font_symbol.cpp -> pipeline/texture_font.h"
  "symbols/texture_font_symbol.cpp -> pipeline/textures_manager.h"
  "symbols/texture_font_symbol.cpp -> pipeline/text_sequence.h"
# A text symbol renders its text once into a glyph of the textures manager
# (drawn by the CPU symbol helper, which also measures its text boxes) and
# shows that glyph in a point sequence per graphic.
  "symbols/text_symbol.cpp -> pipeline"
  "symbols/text_symbol.cpp -> graphic_model/graphic.h"
# The symbols build the GPU sequences of a graphic: they read the graphic
# (geometry, draw index, identifier) and fill the pipeline's sequences in
# the graphic buffer; the graphic model in turn holds and calls symbols.
  "symbols/texture_font_symbol.cpp -> pipeline/graphic_buffer.h"
  "symbols/texture_font_symbol.cpp -> pipeline/multi_sequence.h"
  "symbols/texture_font_symbol.cpp -> pipeline/placeholder_sequence.h"
  "symbols/texture_font_symbol.cpp -> pipeline/sequence_name.h"
  "symbols/texture_font_symbol.cpp -> pipeline/vector_pipeline.h"
  "symbols/texture_font_symbol.cpp -> graphic_model/graphic.h"
  "symbols/composite_symbol.cpp -> pipeline/multi_sequence.h"
  "symbols/composite_symbol.cpp -> pipeline/sequence.h"
  "symbols/composite_symbol.cpp -> pipeline/sequence_name.h"
  "symbols/composite_symbol.cpp -> graphic_model/graphic.h"
# A simple marker rasterises its look once into a glyph of the textures
# manager (drawn by the CPU symbol helper) and places that glyph per vertex
# in a point sequence; it reads the graphic's time-extent state.
  "symbols/simple_marker_symbol.cpp -> pipeline/graphic_buffer.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/multi_sequence.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/point_sequence.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/sequence_name.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/symbol_draw_helper_cpp.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/texture_glyph.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/textures_manager.h"
  "symbols/simple_marker_symbol.cpp -> pipeline/vector_pipeline.h"
  "symbols/simple_marker_symbol.cpp -> graphic_model/graphic_2d.h"
# The simple lines and fills build a graphic's GPU sequences: they take their
# glyphs from the buffer's textures manager, the pipeline's default outlines
# and its sequence kinds, and read the graphic's geometry, draw order,
# visibility and selection.
  "symbols/graphic_sequences.cpp -> pipeline"
  "symbols/graphic_sequences.cpp -> graphic_model"
  "symbols/simple_line_symbol.cpp -> pipeline"
  "symbols/simple_line_symbol.cpp -> graphic_model/graphic.h"
  "symbols/simple_fill_symbol.cpp -> pipeline"
  "symbols/simple_fill_symbol.cpp -> graphic_model/graphic.h"
# The CIM symbol has the pipeline's CIM sequence builder turn its parts into
# a graphic's sequences, shown as the graphic is.
  "symbols/cim_symbol.cpp -> pipeline"
  "symbols/cim_symbol.cpp -> graphic_model"
# The picture symbols rasterise their picture once into a glyph of the
# textures manager, stand in a placeholder for it while the host fetches it,
# and place it per vertex (markers) or repeat it over areas (fills).
  "symbols/picture_marker_symbol.cpp -> pipeline"
  "symbols/picture_marker_symbol.cpp -> graphic_model/graphic.h"
  "symbols/picture_fill_symbol.cpp -> pipeline"
  "symbols/picture_fill_symbol.cpp -> graphic_model/graphic.h"
  "symbols/symbol_picture.cpp -> pipeline/textures_manager.h"
# The canvas draw helper lays its texts out with the pipeline's text layout,
# which the canvas layers above share.
  "symbols/canvas_draw_helper.cpp -> pipeline/text/complex_text.h"
)
