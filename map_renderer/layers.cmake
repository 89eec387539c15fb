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
#              labelables and group layers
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
#   grids      grid layers and the map's background grid
#   core       the map: lifecycle, frame loop, layer manager, navigation and
#              its animator; it owns and drives every floor below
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
  grids
  core)
# Includes allowed against the floors: "<including file or folder> -> <included header or folder>", each with its reason.
# A 2D layer is bound to a map and uses it through the binding: the locker
# hands out the map's shared reference to itself, and a group's child change
# has the map drop its drawables under the map lock. The map in turn holds
# and drives its layers, so the two call each other both ways; only these
# sources reach up, the layer headers name the map without including it.
set(PELLTIDE_LAYER_EXCEPTIONS_map_renderer
  "layers/layer_2d.cpp -> core/map.h"
  "layers/group_layer_2d.cpp -> core/map.h"
  "layers/group_layer_2d.cpp -> core/layer_manager.h"
# A graphics layer works in the map it is bound to: it builds in the map's
# vector pipeline, posts its builds to the map's dispatch thread, draws
# through the map's offscreen buffer, hands its buffer to the map's release
# list, reads the map's time extent and picks on the map's current view. The
# map holds its layers by the drawable interface and the layer headers name the
# map without including it.
  "graphics/graphics_layer.cpp -> core/map.h"
  "graphics/graphics_layer_frame.cpp -> core/map.h"
  "graphics/graphics_layer_pick.cpp -> core/map.h"
  "graphics/graphics_layer_updates.cpp -> core/map.h"
# The label layer asks its map's vector pipeline for the texture fonts of its
# label classes.
  "graphics/label_layer.cpp -> core/map.h"
# Both graphics layers take part in the labeling of the map they are bound
# to through its label engine, which the map's label layer holds.
  "graphics/graphics_labeling_registration.cpp -> core/map.h"
# A canvas layer reads its map's view (display properties, selection size)
# through its binding, as the graphics layers do.
  "canvas/canvas_layer.cpp -> core/map.h"
# The temporal renderer's engine gives its renderer the time extent of the map
# the graphics layer is bound to.
  "canvas/temporal_renderer_engine.cpp -> core/map.h"
  "canvas/temporal_renderer_engine_canvas.cpp -> core/map.h"
# A canvas graphics layer moves a graphic into the central world of the map
# it is bound to, which wraps around at the map's world width.
  "canvas/graphics_canvas_layer_operations.cpp -> core/map.h"
# Its drawing walk binds symbol resources in the map's vector pipeline, and
# its pick reads the map's current view.
  "canvas/graphics_canvas_layer_draw.cpp -> core/map.h"
# A tile layer works in the map it is bound to like a graphics layer: it
# draws through the map's offscreen buffer and hands textures and its
# program to the map's release list.
  "tiles/tile_layer_draw.cpp -> core/map.h"
  "tiles/tile_layer_requests.cpp -> core/map.h"
# The location display follows its map: it shows its graphics in the map's
# location layer, reads the map's view and spatial reference, sets the display
# anchor and pans and turns the map through the map's animator. The map makes
# and pulses the display, which holds it weakly.
  "location/location_display.cpp -> core/map.h"
  "location/location_display.cpp -> core/map_animator.h"
)
