# Unity builds: each target compiles its C++ sources in batches, every batch
# one translation unit that includes a few sources of one folder, so that the
# headers they share are parsed, and their inline code compiled, once per batch
# instead of once per file. The batches follow the folders: a batch holds files
# of one folder only (at most PELLTIDE_UNITY_BATCH_SIZE of them, in name
# order), so a file added to a folder regroups that folder alone.
#
# Test code (targets with PELLTIDE_TEST_CODE, cmake/toolchain.cmake) is
# batched across the folders of its target, in path order: its folders hold
# three files or so each, and a batch per folder parsed the engine's headers
# and compiled GoogleTest's inline code again for every few tests, some 40%
# of the test code's compile time. There a file added anywhere may regroup
# the target's later batches.
#
# Within a batch the files share one translation unit: two of them must not
# define the same name at file scope in an anonymous namespace or as static,
# nor leave a macro or a using-directive behind. A file that must stand alone
# sets SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.txt. A helper
# that shares its name with one of a neighbouring file becomes an overload of
# it, and a call may silently pick the other file's: every file-scope name is
# named after its file's subject (in a test target, unique in the target). A
# build with -DPELLTIDE_UNITY_BUILD=OFF compiles every file on its own
# (compile_commands.json then lists each).
option(PELLTIDE_UNITY_BUILD "Compile the sources in batches of one folder (cmake/unity.cmake)" ON)
set(PELLTIDE_UNITY_BATCH_SIZE 16 CACHE STRING "Most sources of one folder in one unity batch")

# pelltide_unity_batches(<dir>): groups the sources of every target made in
# <dir> and below; the top CMakeLists.txt calls it once, after every target.
function(pelltide_unity_batches dir)
  if(NOT PELLTIDE_UNITY_BUILD)
    return()
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    pelltide_unity_batches_of_target_(${target})
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    pelltide_unity_batches("${subdir}")
  endforeach()
endfunction()

function(pelltide_unity_batches_of_target_ target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  get_target_property(test_code ${target} PELLTIDE_TEST_CODE)
  set(folders "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${base}")
    get_source_file_property(skip "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated "${path}" TARGET_DIRECTORY ${target} GENERATED)
    if(skip OR generated)
      continue()
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    if(test_code)
      set(folder "${base}")
    endif()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED files_${key})
      list(APPEND folders ${key})
      set(folder_${key} "${folder}")
    endif()
    list(APPEND files_${key} "${path}")
  endforeach()
  set(grouped FALSE)
  foreach(key IN LISTS folders)
    list(LENGTH files_${key} count)
    if(count LESS 2)
      continue()
    endif()
    list(SORT files_${key})
    # As few batches as the size allows, their sizes differing by one at most.
    math(EXPR batches "(${count} + ${PELLTIDE_UNITY_BATCH_SIZE} - 1) / ${PELLTIDE_UNITY_BATCH_SIZE}")
    file(RELATIVE_PATH name "${PROJECT_SOURCE_DIR}" "${folder_${key}}")
    string(MAKE_C_IDENTIFIER "${name}" name)
    set(index 0)
    foreach(path IN LISTS files_${key})
      math(EXPR batch "${index} * ${batches} / ${count}")
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
                                  PROPERTIES UNITY_GROUP "${name}_${batch}")
      math(EXPR index "${index} + 1")
    endforeach()
    set(grouped TRUE)
  endforeach()
  if(grouped)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()
