# The generated test networks: the network dataset generator (which writes
# index files and source tables from their layouts, apart from the readers
# they feed) and the route tests' networks over it. One library each per build
# tree, compiled once for every test, fuzz target and benchmark that opens a
# network, instead of once in each of them.
include_guard(GLOBAL)
find_package(SQLite3 REQUIRED)
add_library(pelltide_test_network_generator STATIC
            ${PROJECT_SOURCE_DIR}/tests/geodatabase/data_gen/network_generator.cpp)
target_include_directories(pelltide_test_network_generator PUBLIC "${PROJECT_SOURCE_DIR}")
target_link_libraries(pelltide_test_network_generator PUBLIC pelltide_geodatabase PRIVATE pelltide_build_flags)
# The Java tests' shared library links them too.
set_target_properties(pelltide_test_network_generator PROPERTIES POSITION_INDEPENDENT_CODE ON)
if(TARGET pelltide_routing)
  add_library(pelltide_route_test_networks STATIC ${PROJECT_SOURCE_DIR}/tests/routing/route_test_network.cpp
              ${PROJECT_SOURCE_DIR}/tests/routing/route_test_stops.cpp)
  target_link_libraries(pelltide_route_test_networks PUBLIC pelltide_routing pelltide_test_network_generator
                        SQLite::SQLite3 PRIVATE pelltide_build_flags)
  set_target_properties(pelltide_route_test_networks PROPERTIES POSITION_INDEPENDENT_CODE ON)
endif()
