# Compiler, linker and cache settings shared by every target.

add_compile_options(-Wall -Wextra)
if(PELLTIDE_WERROR)
  add_compile_options(-Werror)
endif()

if(PELLTIDE_SANITIZE)
  # -O1 keeps sanitized tests fast without hiding frames from the reports.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined)
endif()

find_program(PELLTIDE_CCACHE ccache)
if(PELLTIDE_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER "${PELLTIDE_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${PELLTIDE_CCACHE}")
endif()

find_program(PELLTIDE_MOLD mold)
if(PELLTIDE_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

find_package(Threads REQUIRED)

# pelltide_add_library(<dir> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Declares the static library of one source directory, rooted at the repository.
function(pelltide_add_library dir)
  cmake_parse_arguments(arg "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(pelltide_${dir} STATIC ${arg_SOURCES})
  target_include_directories(pelltide_${dir} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(pelltide_${dir} PUBLIC ${arg_PUBLIC_LIBS} PRIVATE ${arg_PRIVATE_LIBS})
endfunction()
