# pelltide_tile_cache_fixtures(<target> <header> <macro> [BENCH]): <target>
# depends on the compact caches and packages that tests/map_renderer/tiles/
# make_tile_caches.py writes into the build tree (the benchmark's with BENCH),
# and may include <header>, which defines <macro> as the folder they are in.
include(${CMAKE_CURRENT_LIST_DIR}/script_fixtures.cmake)
function(pelltide_tile_cache_fixtures target header macro)
  pelltide_script_fixtures(${target} tile_caches "${PROJECT_SOURCE_DIR}/tests/map_renderer/tiles/make_tile_caches.py"
                           ${header} ${macro} ${ARGN})
endfunction()
