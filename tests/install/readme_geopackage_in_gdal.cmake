# Script mode (examples/CMakeLists.txt): README, PROGRAM (example_geopackage,
# which writes the README's GeoPackage), OGRINFO and WORK. The README's
# section "Data: geodatabases and GeoPackages" shows an ogrinfo command (a
# sh block line starting "ogrinfo ") and, in the text block after it, lines
# of what it prints. Run in WORK after the program wrote its file there,
# the command must print each of those lines, and no error or warning.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/readme.cmake")

file(READ "${README}" readme)
set(heading "Data: geodatabases and GeoPackages")
string(FIND "${readme}" "\n### ${heading}\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "README: no section \"${heading}\"")
endif()
string(SUBSTRING "${readme}" ${at} -1 section)
# To the next heading.
string(LENGTH "### ${heading}\n" skip)
math(EXPR skip "${skip} + 1")
string(SUBSTRING "${section}" ${skip} -1 rest)
string(REGEX REPLACE "\n#+ .*" "" section "${rest}")
cut_after(section "```sh\nogrinfo " "README: no ogrinfo command in \"${heading}\"")
set(arguments "${section}")
cut_before(arguments "\n" "")
cut_after(section "```text\n" "README: no text block after the ogrinfo command in \"${heading}\"")
cut_before(section "```" "README: the text block after the ogrinfo command is not closed")
string(REGEX REPLACE "\n$" "" shown "${section}")
string(REPLACE ";" "," shown "${shown}")
string(REPLACE "\n" ";" shown "${shown}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${PROGRAM}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${rc}):\n${out}")
endif()
separate_arguments(arguments UNIX_COMMAND "${arguments}")
execute_process(COMMAND "${OGRINFO}" ${arguments} WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc
                OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
if(NOT rc EQUAL 0 OR printed MATCHES "ERROR|Warning")
  message(FATAL_ERROR "ogrinfo ${arguments} failed on the README's GeoPackage (${rc}):\n${printed}")
endif()
string(REPLACE ";" "," printed_lines "${printed}")
string(REPLACE "\n" ";" printed_lines "${printed_lines}")
list(TRANSFORM printed_lines STRIP)
foreach(line IN LISTS shown)
  string(STRIP "${line}" line)
  if(NOT line IN_LIST printed_lines)
    message(FATAL_ERROR "ogrinfo does not print the README's \"${line}\" for its GeoPackage. It printed:\n${printed}")
  endif()
  message(STATUS "ogrinfo prints the README's \"${line}\"")
endforeach()
file(REMOVE_RECURSE "${WORK}")
