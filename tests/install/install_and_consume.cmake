# Script mode (tests/install/CMakeLists.txt): BUILD, SOURCE, WORK, GENERATOR,
# CXX, READELF, NM, FLAGS (extra compile and link flags, a list); with the Java bridge,
# JAVA, JAVAC and JAVA_ENV (the Java runs' environment, NAME=value items
# joined by "|"). Fails on the first step that fails, with that step's output.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/readme.cmake")
# run_step(<what> <command>...): the step's output in step_output.
function(run_step what)
  # In WORK: what the examples write (map.png) goes with it.
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(prefix "${WORK}/prefix")
run_step("install" ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}")
file(READ "${SOURCE}/README.md" readme)

# The README's table of what the install writes, row by row, against the
# prefix: every file installed is listed, and (with the Java bridge, which
# the Java rows need) every listed path is installed. In the paths, <name>
# stands for one name, "…/" for any folders and a last "…" for any path.
string(FIND "${readme}" "\n| under the prefix |" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README: no table of what the install writes")
endif()
string(SUBSTRING "${readme}" ${at} -1 table)
string(REGEX MATCH "^\n([|][^\n]*\n)+" table "${table}")
string(REGEX MATCHALL "\n[|] `[^|]*" cells "${table}")
set(listed "")
foreach(cell IN LISTS cells)
  string(REGEX MATCHALL "`[^`]+`" paths "${cell}")
  list(TRANSFORM paths REPLACE "`" "")
  list(APPEND listed ${paths})
endforeach()
file(GLOB_RECURSE installed RELATIVE "${prefix}" "${prefix}/*")
set(unlisted "${installed}")
foreach(path IN LISTS listed)
  string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${path}")
  string(REGEX REPLACE "<[^>]+>" "[^/]+" pattern "${pattern}")
  string(REPLACE "…/" "([^/]+/)*" pattern "${pattern}")
  string(REPLACE "…" ".+" pattern "${pattern}")
  set(matched "${installed}")
  list(FILTER matched INCLUDE REGEX "^${pattern}$")
  if(JAVA AND NOT matched)
    message(FATAL_ERROR "README lists ${path}, which the install does not write")
  endif()
  list(FILTER unlisted EXCLUDE REGEX "^${pattern}$")
endforeach()
if(unlisted)
  list(JOIN unlisted "\n  " unlisted)
  message(FATAL_ERROR "the install writes files the README does not list:\n  ${unlisted}")
endif()
list(LENGTH installed count)
message(STATUS "the README lists the ${count} installed files: ok")
# The stand-ins for the platform's libraries stay in their own folder, which
# the bridge's run path names (the Java runs below load them through it),
# and only those the bridge needs are installed: a DT_NEEDED entry of it
# from which it takes a symbol.
if(EXISTS "${prefix}/lib/libpelltide_java.so")
  file(READ_ELF "${prefix}/lib/libpelltide_java.so" RUNPATH runpath)
  if(NOT runpath STREQUAL "$ORIGIN/pelltide")
    message(FATAL_ERROR "the installed libpelltide_java.so's run path is \"${runpath}\", not \"$ORIGIN/pelltide\"")
  endif()
  execute_process(COMMAND ${READELF} -d "${prefix}/lib/libpelltide_java.so" RESULT_VARIABLE rc OUTPUT_VARIABLE dynamic)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${READELF} -d failed on the installed libpelltide_java.so")
  endif()
  string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed "${dynamic}")
  list(TRANSFORM needed REPLACE ".*\\[([^]]+)\\]" "\\1")
  # Needed for a symbol it takes from there, not for a link alone.
  execute_process(COMMAND ${NM} -D --undefined-only "${prefix}/lib/libpelltide_java.so" OUTPUT_VARIABLE undefined)
  string(REGEX MATCHALL "U [^\n@]+" undefined "${undefined}")
  list(TRANSFORM undefined REPLACE "^U " "")
  file(GLOB stand_ins RELATIVE "${prefix}/lib/pelltide" "${prefix}/lib/pelltide/*")
  foreach(stand_in IN LISTS stand_ins)
    if(NOT stand_in IN_LIST needed)
      message(FATAL_ERROR "the install writes lib/pelltide/${stand_in}, which libpelltide_java.so does not need "
                          "(it needs: ${needed})")
    endif()
    execute_process(COMMAND ${NM} -D --defined-only "${prefix}/lib/pelltide/${stand_in}" OUTPUT_VARIABLE defined)
    string(REGEX MATCHALL " [TDBRVW] [^\n@]+" defined "${defined}")
    list(TRANSFORM defined REPLACE "^ . " "")
    set(taken FALSE)
    foreach(symbol IN LISTS defined)
      if(symbol IN_LIST undefined)
        set(taken TRUE)
        break()
      endif()
    endforeach()
    if(NOT taken)
      message(FATAL_ERROR "libpelltide_java.so needs lib/pelltide/${stand_in} but takes none of its symbols")
    endif()
  endforeach()
  message(STATUS "the stand-ins installed are those libpelltide_java.so takes symbols from: ok")
endif()

file(GLOB examples RELATIVE "${SOURCE}/examples" "${SOURCE}/examples/*.cpp")
list(TRANSFORM examples REPLACE "\\.cpp$" "")
list(JOIN FLAGS " " flags_text)

# find_package: the examples' own project, as a user configures it.
run_step("configure the examples with find_package"
         ${CMAKE_COMMAND} -S "${SOURCE}/examples" -B "${WORK}/find_package" -G "${GENERATOR}"
         -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_PREFIX_PATH=${prefix}"
         "-DCMAKE_CXX_FLAGS=${flags_text}" "-DCMAKE_EXE_LINKER_FLAGS=${flags_text}")
run_step("build the examples with find_package" ${CMAKE_COMMAND} --build "${WORK}/find_package")
# What the README says an example prints ("`example_<name>` prints:" and a
# text block) is among what it prints.
foreach(name IN LISTS examples)
  run_step("run example_${name} (find_package)" "${WORK}/find_package/example_${name}")
  set(intro "`example_${name}` prints:\n\n```text\n")
  string(FIND "${readme}" "${intro}" at)
  if(NOT at EQUAL -1)
    set(shown "${readme}")
    cut_after(shown "${intro}" "")
    cut_before(shown "```" "README: the text block of example_${name} is not closed")
    string(FIND "${step_output}" "${shown}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "example_${name} does not print what the README shows:\n${shown}It printed:\n${step_output}")
    endif()
    message(STATUS "example_${name} prints what the README shows: ok")
  endif()
endforeach()
# The public headers include Boost's: where CMake finds no Boost (here told
# to look in no system folder), find_package(Pelltide) fails and says so.
execute_process(COMMAND ${CMAKE_COMMAND} -S "${SOURCE}/examples" -B "${WORK}/without_boost" -G "${GENERATOR}"
                        -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_PREFIX_PATH=${prefix}" -DBoost_NO_SYSTEM_PATHS=ON
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "Could NOT find Boost.*PelltideConfig\\.cmake")
  message(FATAL_ERROR "find_package(Pelltide) without Boost did not fail naming Boost (${rc}):\n${out}")
endif()
message(STATUS "find_package(Pelltide) without Boost fails naming it: ok")

# pkg-config: one compiler call per example with the flags pelltide.pc gives.
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
execute_process(COMMAND pkg-config --cflags --libs pelltide RESULT_VARIABLE rc
                OUTPUT_VARIABLE pc_flags ERROR_VARIABLE pc_error OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config pelltide failed:\n${pc_error}")
endif()
# The README shows what pkg-config prints for the prefix /opt/pelltide, in
# the "# " lines after its pkg-config command: word for word this output.
set(pc_block "${readme}")
cut_after(pc_block "$(pkg-config --cflags --libs pelltide)\n" "README: no pkg-config command")
cut_before(pc_block "```" "README: the pkg-config block is not closed")
string(REGEX MATCHALL "\n#[^\n]*" shown "\n${pc_block}")
string(REGEX REPLACE "\n#[ ]+" " " shown "${shown}")
string(REPLACE ";" "" shown "${shown}")
string(STRIP "${shown}" shown)
string(REPLACE "${prefix}" "/opt/pelltide" printed "${pc_flags}")
string(REGEX REPLACE "[ ]+" " " printed "${printed}")
if(NOT shown STREQUAL printed)
  message(FATAL_ERROR "README's pkg-config output differs from pelltide.pc's.\nREADME:\n${shown}\npkg-config:\n${printed}")
endif()
separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
# Where the examples find the samples: the module's samplesdir.
execute_process(COMMAND pkg-config --variable=samplesdir pelltide RESULT_VARIABLE rc
                OUTPUT_VARIABLE samples_dir OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY "${samples_dir}")
  message(FATAL_ERROR "pkg-config names no installed samples folder: \"${samples_dir}\"")
endif()
file(MAKE_DIRECTORY "${WORK}/pkg_config")
foreach(name IN LISTS examples)
  set(program "${WORK}/pkg_config/example_${name}")
  run_step("build example_${name} with pkg-config"
           ${CXX} -std=c++17 ${FLAGS} "-DPELLTIDE_SAMPLES_DIR=\"${samples_dir}\"" "${SOURCE}/examples/${name}.cpp"
           ${pc_flags} -o "${program}")
  run_step("run example_${name} (pkg-config)" "${program}")
endforeach()

# Every installed header, from the prefix alone: nothing it includes stayed
# behind in the sources. An includer's own SQLite calls stay SQLite's: no
# header reroutes them through the engine's extension routine table (null
# until the engine opens a database), so a program calling SQLite first runs.
file(GLOB_RECURSE headers RELATIVE "${prefix}/include/pelltide" "${prefix}/include/pelltide/*.h")
set(unit "")
set(boost_headers "")
foreach(header IN LISTS headers)
  file(STRINGS "${prefix}/include/pelltide/${header}" rerouting REGEX "sqlite3ext\\.h")
  if(rerouting)
    message(FATAL_ERROR "the installed ${header} includes sqlite3ext.h")
  endif()
  file(STRINGS "${prefix}/include/pelltide/${header}" includes REGEX "^#include <boost/")
  list(TRANSFORM includes REPLACE "^#include <([^>]+)>.*" "\\1")
  list(APPEND boost_headers ${includes})
  string(APPEND unit "#include \"${header}\"\n")
endforeach()
# The Boost headers they include are in a folder pelltide.pc names (with
# the system folders pkg-config leaves out of its output by default).
list(REMOVE_DUPLICATES boost_headers)
set(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS} 1)
execute_process(COMMAND pkg-config --cflags-only-I pelltide OUTPUT_VARIABLE include_flags OUTPUT_STRIP_TRAILING_WHITESPACE)
unset(ENV{PKG_CONFIG_ALLOW_SYSTEM_CFLAGS})
separate_arguments(include_flags UNIX_COMMAND "${include_flags}")
list(TRANSFORM include_flags REPLACE "^-I" "")
foreach(boost_header IN LISTS boost_headers)
  set(found FALSE)
  foreach(folder IN LISTS include_flags)
    if(EXISTS "${folder}/${boost_header}")
      set(found TRUE)
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the installed headers include <${boost_header}>, in no folder of pelltide.pc's Cflags: ${include_flags}")
  endif()
endforeach()
list(LENGTH boost_headers count)
message(STATUS "pelltide.pc names the folder of the ${count} Boost headers the installed ones include: ok")
# Every header the README names by its path is installed.
string(REGEX MATCHALL "`[a-z_]+/[a-z_0-9/]+\\.h`" named "${readme}")
list(TRANSFORM named REPLACE "`" "")
list(REMOVE_DUPLICATES named)
foreach(header IN LISTS named)
  string(REGEX REPLACE "/.*" "" top "${header}")
  if(IS_DIRECTORY "${prefix}/include/pelltide/${top}" AND NOT EXISTS "${prefix}/include/pelltide/${header}")
    message(FATAL_ERROR "README names ${header}, which is not installed")
  endif()
endforeach()
message(STATUS "the headers the README names are installed: ok")
string(APPEND unit [=[
#include <sqlite3.h>

int main() {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) return 1;
  const int rc = sqlite3_prepare_v2(db, "select 1", -1, &statement, nullptr);
  const bool stepped = rc == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return stepped ? 0 : 2;
}
]=])
file(WRITE "${WORK}/all_headers.cpp" "${unit}")
list(LENGTH headers count)
run_step("build the ${count} installed headers with SQLite called first"
         ${CXX} -std=c++17 ${FLAGS} "${WORK}/all_headers.cpp" ${pc_flags} -o "${WORK}/all_headers")
run_step("run the installed headers' SQLite caller" "${WORK}/all_headers")

# add_subdirectory: a project that adds the sources gets the libraries and
# their aliases, and none of the engine's tests, examples, benchmarks or Java
# bridges (which would need a JDK), without setting anything (configured only; the build is the one above).
file(MAKE_DIRECTORY "${WORK}/add_subdirectory")
file(WRITE "${WORK}/add_subdirectory/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(user LANGUAGES C CXX)
add_subdirectory(\"${SOURCE}\" pelltide EXCLUDE_FROM_ALL)
add_executable(user_geometry \"${SOURCE}/examples/geometry.cpp\")
target_link_libraries(user_geometry PRIVATE Pelltide::geometry)
foreach(target pelltide_common_tests pelltide_geometry_tests example_geometry pelltide_jni pelltide_java)
  if(TARGET \${target})
    message(FATAL_ERROR \"the engine added \${target} under add_subdirectory\")
  endif()
endforeach()
")
run_step("configure a project that adds the engine's sources"
         ${CMAKE_COMMAND} -S "${WORK}/add_subdirectory" -B "${WORK}/add_subdirectory/build" -G "${GENERATOR}"
         -DCMAKE_CXX_COMPILER=${CXX})

# Java: the installed Java sources compile with the examples, warning-free;
# then the README's commands (section "Java"), as a user runs them against
# the install: from a folder holding the sources as pelltide/, the prefix
# for /opt/pelltide, the JDK's javac and java first on the path, the Java
# runs' environment for java. The map example needs the tests' GL library,
# which is not installed.
if(JAVA)
  string(REPLACE "|" ";" JAVA_ENV "${JAVA_ENV}")
  file(GLOB_RECURSE java_sources "${prefix}/share/pelltide/java/*.java")
  if(NOT java_sources)
    message(FATAL_ERROR "no Java sources under ${prefix}/share/pelltide/java")
  endif()
  run_step("compile the Java examples with lint" ${JAVAC} -Xlint:all -Werror -d "${WORK}/java_lint" ${java_sources}
           "${SOURCE}/examples/java/com/kaldo/core/geometry/GeometryExample.java"
           "${SOURCE}/examples/java/com/kaldo/core/tasks/rv/RouteExample.java"
           "${SOURCE}/examples/java/com/kaldo/core/tasks/geocode/GeocodeExample.java")
  file(CREATE_LINK "${SOURCE}" "${WORK}/pelltide" SYMBOLIC)
  get_filename_component(java_bin "${JAVA}" DIRECTORY)
  get_filename_component(javac_bin "${JAVAC}" DIRECTORY)
  set(ENV{PATH} "${javac_bin}:${java_bin}:$ENV{PATH}")
  readme_section_block(commands "${readme}" "Java")
  string(REPLACE "\\\n" " " commands "${commands}")
  string(REPLACE "/opt/pelltide" "${prefix}" commands "${commands}")
  string(REPLACE "\n" ";" commands "${commands}")
  set(count 0)
  foreach(command IN LISTS commands)
    if(command MATCHES "^[ ]*(#|$)")
      continue()
    endif()
    set(environment "")
    if(command MATCHES "^java ")
      set(environment ${JAVA_ENV})
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${environment} sh -c "${command}" WORKING_DIRECTORY "${WORK}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "WARNING in native method|FATAL ERROR|FAIL ")
      message(FATAL_ERROR "the README's ${command}\nfailed (${rc}):\n${out}")
    endif()
    message(STATUS "the README's ${command}: ok")
    math(EXPR count "${count} + 1")
  endforeach()
  if(count LESS 2)
    message(FATAL_ERROR "README: no Java commands in \"Java\"")
  endif()
endif()

# Every step passed: the prefix and the consumers' builds hold copies of the
# whole engine, too large to keep in every build tree (a failure keeps them).
file(REMOVE_RECURSE "${WORK}")
