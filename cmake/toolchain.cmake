# Compiler, linker and cache settings. Flags live on the INTERFACE target
# pelltide_build_flags, which every library, test and benchmark links PRIVATE,
# so nothing outside the project's own targets inherits them.

add_library(pelltide_build_flags INTERFACE)
target_compile_options(pelltide_build_flags INTERFACE -Wall -Wextra
                       $<$<BOOL:${PELLTIDE_WERROR}>:-Werror>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Checks the locks that members name (common/thread_annotations.h).
  target_compile_options(pelltide_build_flags INTERFACE -Wthread-safety)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC collects its own garbage whenever its heap grows past 128 MB, many
  # times in one of our units: some 5% of every compile, Release and
  # sanitized alike. From 512 MB on, most units collect never; the largest
  # sanitized test units peak at 1.3 GB instead of 1.1, and the code is the same.
  target_compile_options(pelltide_build_flags INTERFACE --param=ggc-min-heapsize=524288)
endif()
# A sanitizer report needs function names, files and lines (inlined frames
# included), which the line tables of -g1 carry; the full debug information
# of a Debug build (types, locals) would double the objects' size and make
# the sanitized compiles some 30% slower for what no report prints. The test
# code (PELLTIDE_TEST_CODE, below) has none: its frames are still named, from
# the symbol table, while the engine's frames, where the reports point, keep
# their files and lines, and GoogleTest names the failing test and line; the
# line tables were a sixth of the test code's compile time.
# GCC and clang take the last -g, so this one overrides the Debug flags.
set(pelltide_report_debug_info_ $<$<CONFIG:Debug>:$<IF:$<BOOL:$<TARGET_PROPERTY:PELLTIDE_TEST_CODE>>,-g0,-g1>>)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC tracks where each variable lives whenever it optimises with debug
  # information, and -g1 then writes none of it: without the tracking the
  # objects are the same (code and line tables) for a sixth less compile time
  # of the optimised libraries.
  list(APPEND pelltide_report_debug_info_ $<$<CONFIG:Debug>:-fno-var-tracking$<SEMICOLON>-fno-var-tracking-assignments>)
endif()
# Under the sanitizers the libraries compile at -Og: a third less CPU than
# -O1 for the same frames in the reports, and tests that run a little slower.
# The test code itself (targets with PELLTIDE_TEST_CODE set, those of tests/)
# compiles at -O0: its run time is the libraries', and optimising its long
# test bodies under a sanitizer cost more than half of the sanitized builds'
# CPU time.
set(pelltide_sanitized_optimisation_ $<IF:$<BOOL:$<TARGET_PROPERTY:PELLTIDE_TEST_CODE>>,-O0,-Og>)
# An undefined-behaviour check traps instead of calling the report handler:
# the handlers' call sites and descriptors were some 30% of the sanitized
# compile time of the test code and a quarter of the libraries'. The trap
# still fails the test, and with ASAN_OPTIONS handle_sigill=1
# (scripts/test.sh) the report names the function, file and line; only the
# kind of check is not printed. GCC has no trapping form of the vptr check,
# so dynamic types are not checked (ASan still catches the use of a freed or
# overrun object).
#
# The undefined-behaviour checks instrument the libraries only: the test
# code's own arithmetic is not what the tests check, and the checks were a
# sixth of its sanitized compile time. AddressSanitizer instruments both, so a
# test still fails when it reads what the engine has freed or overrun.
#
# In the test code each check of an address is a call into the runtime rather
# than the check written out inline: the same checks and reports, for 9% less
# of its compile time, against a few seconds more for the oracles that test
# code computes; the libraries' checks stay inline (as calls they made the
# tests two thirds slower).
set(pelltide_address_and_undefined_checks_
    -fsanitize=address$<COMMA>undefined -fno-sanitize-recover=undefined -fsanitize-undefined-trap-on-error)
set(pelltide_test_code_address_checks_ -fsanitize=address)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  string(APPEND pelltide_test_code_address_checks_ "$<SEMICOLON>--param=asan-instrumentation-with-call-threshold=0")
endif()
set(pelltide_sanitizers_ "$<IF:$<BOOL:$<TARGET_PROPERTY:PELLTIDE_TEST_CODE>>,${pelltide_test_code_address_checks_},${pelltide_address_and_undefined_checks_}>")
if(PELLTIDE_SANITIZE)
  target_compile_options(pelltide_build_flags INTERFACE
                         "${pelltide_sanitizers_}"
                         -fno-omit-frame-pointer ${pelltide_sanitized_optimisation_} ${pelltide_report_debug_info_})
  target_link_options(pelltide_build_flags INTERFACE -fsanitize=address,undefined)
endif()
# A shared library resolves every symbol when it links, but clang links the
# sanitizer runtimes (and the fuzzer's coverage callbacks) into executables
# only, leaving them undefined in its sanitized shared libraries: there the
# loading process (or a preloaded runtime) provides them.
if(PELLTIDE_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(PELLTIDE_SHARED_NO_UNDEFINED "")
else()
  set(PELLTIDE_SHARED_NO_UNDEFINED -Wl,--no-undefined)
endif()
if(PELLTIDE_TSAN)
  if(PELLTIDE_SANITIZE)
    message(FATAL_ERROR "PELLTIDE_TSAN and PELLTIDE_SANITIZE exclude each other")
  endif()
  # For the tests that share the process-wide caches between threads.
  target_compile_options(pelltide_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer
                         ${pelltide_sanitized_optimisation_} ${pelltide_report_debug_info_})
  target_link_options(pelltide_build_flags INTERFACE -fsanitize=thread)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC warns on every std::atomic_thread_fence in its own headers, which
    # ThreadSanitizer does not model; the fences are not ours to change.
    target_compile_options(pelltide_build_flags INTERFACE -Wno-tsan)
  endif()
endif()

# pelltide_mark_test_code(<dir>): sets PELLTIDE_TEST_CODE on every target made
# in <dir> and below.
function(pelltide_mark_test_code dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    set_property(TARGET ${target} PROPERTY PELLTIDE_TEST_CODE ON)
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    pelltide_mark_test_code("${subdir}")
  endforeach()
endfunction()

if(PELLTIDE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "PELLTIDE_FUZZ needs clang (scripts/fuzz.sh sets it)")
  endif()
  # Coverage instrumentation for libFuzzer in every unit; only the fuzz
  # executables link its driver.
  target_compile_options(pelltide_build_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

find_program(PELLTIDE_CCACHE ccache)
if(PELLTIDE_CCACHE)
  # The sloppiness lets ccache cache units that use the tests' precompiled header.
  set(PELLTIDE_LAUNCHER "${CMAKE_COMMAND}" -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime" "${PELLTIDE_CCACHE}")
  set(CMAKE_C_COMPILER_LAUNCHER ${PELLTIDE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${PELLTIDE_LAUNCHER})
endif()

find_program(PELLTIDE_MOLD mold)
if(PELLTIDE_MOLD)
  # Debug information is most of a debug executable's size; compressed, several
  # sanitized build trees fit on one disk.
  target_link_options(pelltide_build_flags INTERFACE -fuse-ld=mold
                      $<$<CONFIG:Debug>:-Wl,--compress-debug-sections=zlib>)
endif()

include(GNUInstallDirs)
find_package(Threads REQUIRED)

# pelltide_add_library(<dir> [SOURCES ...] [FOLDERS ...] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Declares the static library of one source directory, rooted at the
# repository, and its alias Pelltide::<dir>, the name an installed package
# gives it too. Each of FOLDERS is a subdirectory whose CMakeLists.txt adds its
# own sources to the library with target_sources.
# The library links, PUBLIC, the libraries of the directories the layer table
# lets it include (cmake/layers.cmake), as far as they exist.
function(pelltide_add_library dir)
  cmake_parse_arguments(arg "" "" "SOURCES;FOLDERS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(pelltide_${dir} STATIC ${arg_SOURCES})
  # The same includes work against the sources and against an install
  # (cmake/install.cmake): rooted at the repository, or at include/pelltide.
  target_include_directories(pelltide_${dir} PUBLIC "$<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>"
                             "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pelltide>")
  target_compile_features(pelltide_${dir} PUBLIC cxx_std_17)
  set(uses "")
  foreach(entry IN LISTS PELLTIDE_USES_${dir})
    string(REGEX REPLACE "/.*" "" used "${entry}")
    if(EXISTS "${PROJECT_SOURCE_DIR}/${used}/CMakeLists.txt")
      list(APPEND uses pelltide_${used})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  # The build flags (warnings, sanitizers, the linker) stay out of what an
  # installed library hands its users.
  target_link_libraries(pelltide_${dir} PUBLIC ${uses} ${arg_PUBLIC_LIBS}
                        PRIVATE ${arg_PRIVATE_LIBS} $<BUILD_INTERFACE:pelltide_build_flags>)
  set_target_properties(pelltide_${dir} PROPERTIES EXPORT_NAME ${dir})
  add_library(Pelltide::${dir} ALIAS pelltide_${dir})
  foreach(folder IN LISTS arg_FOLDERS)
    add_subdirectory(${folder})
  endforeach()
endfunction()
