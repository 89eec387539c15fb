# pelltide_test_locator_fixtures(<target> <header> <macro> [BENCH]): <target>
# depends on the containers and locators that tests/geocoding/data_gen/
# make_test_locator.py writes into the build tree (with BENCH, the
# benchmark's 50 MB container), described in manifest.json beside them, and
# may include <header>, which defines <macro> as the folder they are in.
include(${CMAKE_CURRENT_LIST_DIR}/script_fixtures.cmake)
function(pelltide_test_locator_fixtures target header macro)
  pelltide_script_fixtures(${target} test_locators "${PROJECT_SOURCE_DIR}/tests/geocoding/data_gen/make_test_locator.py"
                           ${header} ${macro} ${ARGN})
endfunction()
