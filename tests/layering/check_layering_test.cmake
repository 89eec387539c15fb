# Plants one violation of each kind into a small tree of its own and checks
# that cmake/check_layering.cmake fails on it with the expected line, and that
# the same tree passes without it.
# Run as: cmake -DCHECK=<check_layering.cmake> -DWORK=<scratch folder> -P check_layering_test.cmake
cmake_minimum_required(VERSION 3.25)

set(table [=[
set(PELLTIDE_DIRECTORIES low mid high)
set(PELLTIDE_USES_low "")
set(PELLTIDE_USES_mid low high/values)
set(PELLTIDE_USES_high low mid)
set(PELLTIDE_PLATFORM_HEADERS "^sqlite3\\.h$|high/storage")
set(PELLTIDE_RESTRICTED_HEADERS "low/raster|low high/canvas")
foreach(d IN LISTS PELLTIDE_DIRECTORIES)
  if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/../${d}/layers.cmake")
    include("${CMAKE_CURRENT_LIST_DIR}/../${d}/layers.cmake")
  endif()
endforeach()
]=])

set(floors [=[
set(PELLTIDE_LAYERS_low core raster top)
set(PELLTIDE_LAYER_EXCEPTIONS_low
  "core/allowed.h -> top/y.h"  # the one include the floors let through
)
]=])

# The sound tree: every kind of include the table allows.
function(make_tree root)
  file(REMOVE_RECURSE "${root}")
  file(WRITE "${root}/cmake/layers.cmake" "${table}")
  file(WRITE "${root}/low/layers.cmake" "${floors}")
  file(WRITE "${root}/low/core/x.h" "#include <vector>\n")
  file(WRITE "${root}/low/core/allowed.h" "#include \"low/top/y.h\"\n")
  file(WRITE "${root}/low/raster/r.h" "#include \"low/core/x.h\"\n")
  file(WRITE "${root}/low/top/y.h" "#include \"low/core/x.h\"\n#include \"low/raster/r.h\"\n")
  file(WRITE "${root}/mid/m.cpp" "#include \"low/top/y.h\"\n#include \"high/values/v.h\"\n")
  file(WRITE "${root}/high/values/v.h" "#include \"low/core/x.h\"\n")
  file(WRITE "${root}/high/storage/s.cpp" "#include <sqlite3.h>\n#include \"mid/m.h\"\n")
  file(WRITE "${root}/high/canvas/c.cpp" "#include \"low/raster/r.h\"\n")
endfunction()

function(run_check root out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(root "${WORK}/tree")
make_tree("${root}")
run_check("${root}" result text)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The sound tree fails the check:\n${text}")
endif()

# <case>|<file to write>|<its text>|<expected line of the report>
set(cases
  "directory|low/top/up.h|#include \"mid/m.h\"|low/top/up.h: #include \"mid/m.h\" (low/ may not include mid/)"
  "floor|low/core/up.h|#include \"low/top/y.h\"|low/core/up.h: #include \"low/top/y.h\" (floor low/core may not include the higher floor low/top)"
  "no floor|low/stray.h|#include <vector>|low/stray.h: on no floor of low/layers.cmake"
  "platform header|mid/db.cpp|#include <sqlite3.h>|mid/db.cpp: #include <sqlite3.h> (only high/storage may include it)"
  "restricted folder|mid/draw.cpp|#include \"low/raster/r.h\"|mid/draw.cpp: #include \"low/raster/r.h\" (only low high/canvas may include it)"
  "lent folder|high/values/w.h|#include \"high/storage/s.h\"|high/values/w.h: #include \"high/storage/s.h\" (high/values/ is used by mid/ and stands on its ground)"
  "relative include|mid/up.cpp|#include \"../low/core/x.h\"|mid/up.cpp: #include \"../low/core/x.h\" (a relative include: includes start at the repository root)"
  "relative include inside|low/top/z.h|#include \"low/top/../core/x.h\"|low/top/z.h: #include \"low/top/../core/x.h\" (a relative include: includes start at the repository root)"
  "test include|mid/t.cpp|#include \"tests/support/s.h\"|mid/t.cpp: #include \"tests/support/s.h\" (a source directory never includes tests/ or bench/)"
  "bench include|high/b.cpp|#include \"bench/support/b.h\"|high/b.cpp: #include \"bench/support/b.h\" (a source directory never includes tests/ or bench/)"
  "table order|cmake/order.cmake|set(PELLTIDE_USES_low mid)|cmake/layers.cmake: low uses mid, which does not come before it")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 path)
  list(GET fields 2 content)
  list(GET fields 3 expected)
  make_tree("${root}")
  file(WRITE "${root}/${path}" "${content}\n")
  if(name STREQUAL "table order")
    file(APPEND "${root}/cmake/layers.cmake" "include(\"\${CMAKE_CURRENT_LIST_DIR}/order.cmake\")\n")
  endif()
  run_check("${root}" result text)
  string(FIND "${text}" "${expected}" at)
  if(result EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "Planted violation (${name}) not reported as \"${expected}\":\n${text}")
  endif()
endforeach()
file(REMOVE_RECURSE "${root}")
message(STATUS "Every planted violation was caught")
