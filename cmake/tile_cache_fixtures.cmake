# pelltide_tile_cache_fixtures(<target> <header> <macro> [BENCH]): <target>
# depends on the compact caches and packages that tests/map_renderer/tiles/
# make_tile_caches.py writes into the build tree (the benchmark's with BENCH),
# and may include <header>, which defines <macro> as the folder they are in.
function(pelltide_tile_cache_fixtures target header macro)
  cmake_parse_arguments(arg "BENCH" "" "" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(script "${PROJECT_SOURCE_DIR}/tests/map_renderer/tiles/make_tile_caches.py")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/tile_caches_${target}")
  set(mode "")
  if(arg_BENCH)
    set(mode --bench)
  endif()
  add_custom_command(OUTPUT "${out}/stamp"
    COMMAND Python3::Interpreter "${script}" ${mode} "${out}"
    COMMAND ${CMAKE_COMMAND} -E touch "${out}/stamp"
    DEPENDS "${script}"
    COMMENT "Writing the tile-cache fixtures of ${target}")
  add_custom_target(${target}_tile_caches DEPENDS "${out}/stamp")
  add_dependencies(${target} ${target}_tile_caches)
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated_${target}")
  file(CONFIGURE OUTPUT "${generated}/${header}" CONTENT "#pragma once\n#define ${macro} \"${out}\"\n")
  target_include_directories(${target} PRIVATE "${generated}")
endfunction()
