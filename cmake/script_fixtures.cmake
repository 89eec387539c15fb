# pelltide_script_fixtures(<target> <name> <script> <header> <macro> [BENCH]):
# <target> depends on the files the Python script writes into
# <build dir>/fixtures/<name> (<name>_bench with BENCH: the benchmark's files)
# — called as <script> [--bench] <folder>, again whenever the script or a
# Python module beside it changes — and may include <header>, which defines
# <macro> as that folder. The files are read only, so one folder serves every
# target of a build tree: the benchmark's locators alone take over a minute
# to write.
function(pelltide_script_fixtures target name script header macro)
  cmake_parse_arguments(arg "BENCH" "" "" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(kind "${name}")
  set(mode "")
  if(arg_BENCH)
    set(kind "${name}_bench")
    set(mode --bench)
  endif()
  set(out "${PROJECT_BINARY_DIR}/fixtures/${kind}")
  if(NOT TARGET pelltide_fixtures_${kind})
    # The script's sibling modules (an oracle it imports) count as the script.
    get_filename_component(script_dir "${script}" DIRECTORY)
    file(GLOB script_modules "${script_dir}/*.py")
    add_custom_command(OUTPUT "${out}/stamp"
      COMMAND Python3::Interpreter "${script}" ${mode} "${out}"
      COMMAND ${CMAKE_COMMAND} -E touch "${out}/stamp"
      DEPENDS "${script}" ${script_modules}
      COMMENT "Writing the ${kind} fixtures")
    add_custom_target(pelltide_fixtures_${kind} DEPENDS "${out}/stamp")
  endif()
  add_dependencies(${target} pelltide_fixtures_${kind})
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated_${target}")
  file(CONFIGURE OUTPUT "${generated}/${header}" CONTENT "#pragma once\n#define ${macro} \"${out}\"\n")
  target_include_directories(${target} PRIVATE "${generated}")
endfunction()
