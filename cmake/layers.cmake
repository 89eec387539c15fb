# The one layer table of the source directories. The build reads it for the
# order in which it adds the directories and for each library's links; the
# layering check (cmake/check_layering.cmake) reads it for what may include
# what. Included in both project and script mode: plain variables only.
#
# PELLTIDE_USES_<dir>: what <dir> may include besides itself. An entry is a top
# directory or a folder of one ("map_renderer/values": that folder only). The
# relation is one way: no entry may lead back to <dir>.

set(PELLTIDE_DIRECTORIES
  common platform projection geometry hal cim_rasterizer time_zones geodatabase
  labeling map_renderer military routing geocoding jni watermark_bridge)

set(PELLTIDE_USES_common "")
# Our own small layers for what the platform lacks (2D raster classes, text
# layout, Android's log and bitmap calls, the watermark-detector double).
set(PELLTIDE_USES_platform common)
set(PELLTIDE_USES_projection common)
# Spatial references stand on the projection engine.
set(PELLTIDE_USES_geometry common projection)
set(PELLTIDE_USES_hal common platform projection geometry)
set(PELLTIDE_USES_cim_rasterizer common platform projection geometry hal)
# Storage knows nothing of drawing. An open network dataset turns the times
# of its stops between UTC and the local time of its time-zone table.
set(PELLTIDE_USES_geodatabase common projection geometry time_zones)
# The label engine sees of the map only its value types.
set(PELLTIDE_USES_labeling common projection geometry map_renderer/values)
# Renderers, the feature cache and feature layers read geodatabase cursors and
# rows; the label layer drives the label engine.
set(PELLTIDE_USES_map_renderer
  common platform projection geometry hal cim_rasterizer geodatabase labeling)
# Military symbols are drawn by the map's renderers and labelled by its label
# engine; the symbol dictionary is a SQLite file of its own (not a
# geodatabase), its log lines go through the platform's Android log, and the
# adapter answers geometry types of the geometry model.
set(PELLTIDE_USES_military
  common platform projection geometry hal cim_rasterizer geodatabase labeling map_renderer)
# Time-zone rules know nothing but dates.
set(PELLTIDE_USES_time_zones common)
# The route solver reads network datasets from the geodatabase; directions
# give arrival times in the local time of each stop.
set(PELLTIDE_USES_routing common projection geometry geodatabase time_zones)
# Locators keep their own data store (geocoding/store); candidates carry
# geometries in a spatial reference.
set(PELLTIDE_USES_geocoding common projection geometry geodatabase)
set(PELLTIDE_USES_jni
  common platform projection geometry hal cim_rasterizer geodatabase labeling
  map_renderer military time_zones routing geocoding)
# libzintaro shares nothing with the engine: it only forwards to the outside
# detector, whose double (platform/watermark) it links as a shared library.
set(PELLTIDE_USES_watermark_bridge "")

# Headers of the platform and the dependencies, by the name in #include <…>
# (a regular expression), and the only directories or folders that may include
# them: "<pattern>|<where> <where> …". Everything else reaches them through
# these folders. The map renderer's own small SQLite wrapper (the online tile
# cache, independent of the geodatabase) is the one file there that needs it;
# the military symbol dictionary's database is a read-only file of its own,
# opened by the one file of its dictionary floor. Android's log is reached
# only through platform/log.
set(PELLTIDE_PLATFORM_HEADERS
  "^(GLES|GLES2|GLES3|EGL|KHR)/|hal/gl platform"
  "^GL/glu\\.h$|map_renderer/pipeline/tessellation"
  "^jni\\.h$|jni watermark_bridge platform"
  "^android/|platform/log"
  "^sqlite3(ext)?\\.h$|geodatabase/storage geodatabase/sql map_renderer/tiles/cache/database.cpp military/dictionary/dictionary_database.cpp"
  "^(cairo|freetype|fontconfig|harfbuzz|hb|hb-[a-z]+)[/.]|platform"
  "^(ft2build|png|jpeglib|jerror|gif_lib)\\.h$|platform"
  "^unicode/|platform map_renderer/symbols/text"
  "^expat\\.h$|projection/xml")

# Our own headers that are reached only from named places, by the quoted path
# prefix: "<prefix>|<where> <where> …". The 2D raster classes are used only
# where canvas drawing lives, by the map's conversions of screen paths, by
# complex text shaping, by the CPU drawing of glyph images, by the tiled
# layers, whose tiles are bitmaps (clipped to the full extent, or made empty),
# by the canvas draw helper with the legend swatches that draw with it, by the
# pick helper, which draws candidates into a small bitmap against a mask of
# the screen path, by the graphics container's point pick and the feature
# layer's picks, which make or take
# that path, by the map's background grid, whose repeating line tile is drawn
# into a bitmap, and by the Java bridge's symbol swatches, copied out of the
# legend bitmaps into Java bitmaps, and by the military symbol images, which
# make the swatch's bitmap and hand it to an image.
set(PELLTIDE_RESTRICTED_HEADERS
  "platform/raster|platform hal/image hal/resources hal/renderers map_renderer/canvas map_renderer/features/feature_source_layer.h map_renderer/features/feature_source_layer_selection.cpp map_renderer/layers/layer.cpp map_renderer/core/map_paths.cpp map_renderer/symbols/text map_renderer/pipeline/symbol_draw_helper_cpp.h map_renderer/pipeline/symbol_draw_helper_cpp.cpp map_renderer/tiles map_renderer/symbols/canvas_draw_helper.h map_renderer/symbols/canvas_draw_helper.cpp map_renderer/symbols/legend_swatch.cpp map_renderer/symbols/pick_helper.h map_renderer/symbols/pick_helper.cpp map_renderer/graphics/graphics_container.cpp map_renderer/grids/simple_grid.cpp jni/symbol military/symbols/symbol_draw_helper_military.cpp")

# The floors inside directories: <dir>/layers.cmake sets PELLTIDE_LAYERS_<dir>
# and PELLTIDE_LAYER_EXCEPTIONS_<dir>.
foreach(pelltide_dir_ IN LISTS PELLTIDE_DIRECTORIES)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/../${pelltide_dir_}/layers.cmake")
    include("${CMAKE_CURRENT_LIST_DIR}/../${pelltide_dir_}/layers.cmake")
  endif()
endforeach()
unset(pelltide_dir_)
