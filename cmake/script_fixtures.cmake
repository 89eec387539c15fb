# pelltide_script_fixtures(<target> <name> <script> <header> <macro> [BENCH]):
# <target> depends on the files the Python script writes into
# <binary dir>/<name>_<target> (called as: <script> [--bench] <folder>, again
# whenever the script or a Python module beside it changes; the benchmark's files with BENCH), and may
# include <header>, which defines <macro> as that folder.
function(pelltide_script_fixtures target name script header macro)
  cmake_parse_arguments(arg "BENCH" "" "" ${ARGN})
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${name}_${target}")
  set(mode "")
  if(arg_BENCH)
    set(mode --bench)
  endif()
  # The script's sibling modules (an oracle it imports) count as the script.
  get_filename_component(script_dir "${script}" DIRECTORY)
  file(GLOB script_modules "${script_dir}/*.py")
  add_custom_command(OUTPUT "${out}/stamp"
    COMMAND Python3::Interpreter "${script}" ${mode} "${out}"
    COMMAND ${CMAKE_COMMAND} -E touch "${out}/stamp"
    DEPENDS "${script}" ${script_modules}
    COMMENT "Writing the ${name} fixtures of ${target}")
  add_custom_target(${target}_${name} DEPENDS "${out}/stamp")
  add_dependencies(${target} ${target}_${name})
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated_${target}")
  file(CONFIGURE OUTPUT "${generated}/${header}" CONTENT "#pragma once\n#define ${macro} \"${out}\"\n")
  target_include_directories(${target} PRIVATE "${generated}")
endfunction()
