# Script mode (tests/install/CMakeLists.txt): BUILD, SOURCE, WORK, GENERATOR,
# CXX, FLAGS (extra compile and link flags, a list); with the Java bridge,
# JAVA, JAVAC and JAVA_ENV (the Java runs' environment, NAME=value items
# joined by "|"). Fails on the first step that fails, with that step's output.
cmake_minimum_required(VERSION 3.25)
function(run_step what)
  # In WORK: what the examples write (map.png) goes with it.
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${what}: ok")
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(prefix "${WORK}/prefix")
run_step("install" ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}")

file(GLOB examples RELATIVE "${SOURCE}/examples" "${SOURCE}/examples/*.cpp")
list(TRANSFORM examples REPLACE "\\.cpp$" "")
list(JOIN FLAGS " " flags_text)

# find_package: the examples' own project, as a user configures it.
run_step("configure the examples with find_package"
         ${CMAKE_COMMAND} -S "${SOURCE}/examples" -B "${WORK}/find_package" -G "${GENERATOR}"
         -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_PREFIX_PATH=${prefix}"
         "-DCMAKE_CXX_FLAGS=${flags_text}" "-DCMAKE_EXE_LINKER_FLAGS=${flags_text}")
run_step("build the examples with find_package" ${CMAKE_COMMAND} --build "${WORK}/find_package")
foreach(name IN LISTS examples)
  run_step("run example_${name} (find_package)" "${WORK}/find_package/example_${name}")
endforeach()

# pkg-config: one compiler call per example with the flags pelltide.pc gives.
set(ENV{PKG_CONFIG_PATH} "${prefix}/lib/pkgconfig")
execute_process(COMMAND pkg-config --cflags --libs pelltide RESULT_VARIABLE rc
                OUTPUT_VARIABLE pc_flags ERROR_VARIABLE pc_error OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config pelltide failed:\n${pc_error}")
endif()
# The README shows what pkg-config prints for the prefix /opt/pelltide, in
# the "# " lines after its pkg-config command: word for word this output.
file(READ "${SOURCE}/README.md" readme)
string(FIND "${readme}" "$(pkg-config --cflags --libs pelltide)\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README: no pkg-config command")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
string(FIND "${readme}" "```" end)
string(SUBSTRING "${readme}" 0 ${end} readme)
string(REGEX MATCHALL "\n#[^\n]*" shown "${readme}")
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
foreach(header IN LISTS headers)
  file(STRINGS "${prefix}/include/pelltide/${header}" rerouting REGEX "sqlite3ext\\.h")
  if(rerouting)
    message(FATAL_ERROR "the installed ${header} includes sqlite3ext.h")
  endif()
  string(APPEND unit "#include \"${header}\"\n")
endforeach()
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

# Java: the geometry and route examples compiled with javac against the
# installed Java sources alone and run against the installed
# libpelltide_java.so, the route one over the installed samples. (The map
# example needs the tests' GL library, which is not installed.)
if(JAVA)
  string(REPLACE "|" ";" JAVA_ENV "${JAVA_ENV}")
  file(GLOB_RECURSE java_sources "${prefix}/share/pelltide/java/*.java")
  if(NOT java_sources)
    message(FATAL_ERROR "no Java sources under ${prefix}/share/pelltide/java")
  endif()
  run_step("compile the Java examples" ${JAVAC} -Xlint:all -Werror -d "${WORK}/java" ${java_sources}
           "${SOURCE}/examples/java/com/kaldo/core/geometry/GeometryExample.java"
           "${SOURCE}/examples/java/com/kaldo/core/tasks/rv/RouteExample.java")
  foreach(class com.kaldo.core.geometry.GeometryExample com.kaldo.core.tasks.rv.RouteExample)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${JAVA_ENV} ${JAVA} -Xcheck:jni "-Djava.library.path=${prefix}/lib"
                            "-Dpelltide.samples=${samples_dir}" -cp "${WORK}/java" ${class}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR out MATCHES "WARNING in native method|FATAL ERROR|FAIL ")
      message(FATAL_ERROR "run ${class} failed (${rc}):\n${out}")
    endif()
    message(STATUS "run ${class}: ok")
  endforeach()
endif()

# Every step passed: the prefix and the consumers' builds hold copies of the
# whole engine, too large to keep in every build tree (a failure keeps them).
file(REMOVE_RECURSE "${WORK}")
