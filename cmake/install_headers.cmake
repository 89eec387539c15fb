# Run by `cmake --install` (cmake/install.cmake): installs the public headers
# of each engine directory and every header they include, at the same paths
# from the repository root. Public: every header not matched by
# PELLTIDE_INTERNAL_HEADERS; an internal header a public one includes goes
# too, or the public one would not compile.
#   PELLTIDE_ROOT                the repository
#   PELLTIDE_HEADER_DIRECTORIES  the directories whose headers may install
#   PELLTIDE_INTERNAL_HEADERS    regular expressions on the rooted path
#   PELLTIDE_HEADER_DESTINATION  where the rooted paths start
# cmake_install.cmake sets no policies of its own.
cmake_policy(PUSH)
cmake_policy(VERSION 3.25)
set(pending "")
foreach(dir IN LISTS PELLTIDE_HEADER_DIRECTORIES)
  file(GLOB_RECURSE headers RELATIVE "${PELLTIDE_ROOT}" "${PELLTIDE_ROOT}/${dir}/*.h")
  foreach(header IN LISTS headers)
    set(internal FALSE)
    foreach(pattern IN LISTS PELLTIDE_INTERNAL_HEADERS)
      if(header MATCHES "${pattern}")
        set(internal TRUE)
      endif()
    endforeach()
    if(NOT internal)
      list(APPEND pending "${header}")
    endif()
  endforeach()
endforeach()

# The closure under the engine's own includes (quoted, rooted, existing).
set(installed "")
while(pending)
  list(POP_FRONT pending header)
  if(header IN_LIST installed)
    continue()
  endif()
  list(APPEND installed "${header}")
  file(STRINGS "${PELLTIDE_ROOT}/${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" included "${line}")
    string(REGEX REPLACE "/.*" "" top "${included}")
    if(top IN_LIST PELLTIDE_HEADER_DIRECTORIES AND EXISTS "${PELLTIDE_ROOT}/${included}"
       AND NOT included IN_LIST installed)
      list(APPEND pending "${included}")
    endif()
  endforeach()
endwhile()

list(SORT installed)
foreach(header IN LISTS installed)
  get_filename_component(folder "${header}" DIRECTORY)
  file(INSTALL DESTINATION "${PELLTIDE_HEADER_DESTINATION}/${folder}" TYPE FILE
       FILES "${PELLTIDE_ROOT}/${header}")
endforeach()
cmake_policy(POP)
