# What `cmake --install` puts under the prefix (the README's table of it is
# compared with an install by tests/install/):
#   lib/libpelltide_<dir>.a          every engine library of the layer table
#   include/pelltide/<dir>/...       the public headers and what they include
#   lib/cmake/Pelltide/              the package: find_package(Pelltide) gives
#                                    Pelltide::<dir> with its link dependencies
#   lib/pkgconfig/pelltide.pc        the same for pkg-config, in link order
#   lib/libpelltide_java.so, libzintaro.so   the two Java-loadable libraries
#   lib/pelltide/libjnigraphics.so   off Android: the platform libraries
#                                    libpelltide_java loads (those the
#                                    bridge links), in a folder of their own
#                                    that only its run path names, never on
#                                    the system's library path
#   share/pelltide/java/             the Java classes its natives belong
#                                    to, as sources to copy
#   share/pelltide/samples/          the samples the examples open
# Generic over the layer table: a directory added there is installed too.

# The Java bridges are no C++ interface: only their shared libraries install.
set(PELLTIDE_NOT_INSTALLED jni watermark_bridge)

# Headers no user calls, by a regular expression on the path from the
# repository root. They stay out of the install unless an installed header
# includes them (then the compiler needs them there).
set(PELLTIDE_INTERNAL_HEADERS
  "_internal\\.h$"
  "_support\\.h$"
  "^geometry/(storage|index|topology)/"
  "^projection/(support|tables|text|methods|transformations|xml|registry)/"
  # The Android libraries' interfaces are the bridge's, which is not installed.
  "^platform/android/")

# Link dependencies outside the engine: the package that find_dependency looks
# for, where it is not the target's namespace ("Foo::Bar" needs package Foo),
# and the pkg-config flags, where they are not -l<bar> (lower case).
set(PELLTIDE_PACKAGE_OF_SQLite::SQLite3 SQLite3)
set(PELLTIDE_PKG_CONFIG_OF_Threads::Threads "-pthread")
set(PELLTIDE_PKG_CONFIG_OF_ZLIB::ZLIB "-lz")
# Boost is headers only: no library to link; pelltide.pc names its headers'
# folder instead (below).
set(PELLTIDE_PKG_CONFIG_OF_Boost::headers "")
# platform/: Cairo through pkg_check_modules.
set(PELLTIDE_PKG_MODULES_OF_PkgConfig::PELLTIDE_CAIRO "cairo cairo-ft")
set(PELLTIDE_PKG_CONFIG_OF_PkgConfig::PELLTIDE_CAIRO "-lcairo")
# hal/: EGL and OpenGL ES 2 through pkg_check_modules.
set(PELLTIDE_PKG_MODULES_OF_PkgConfig::PELLTIDE_GLES "egl glesv2")
set(PELLTIDE_PKG_CONFIG_OF_PkgConfig::PELLTIDE_GLES "-lEGL -lGLESv2")
# map_renderer/: GLU's tessellator through pkg_check_modules.
set(PELLTIDE_PKG_MODULES_OF_PkgConfig::PELLTIDE_GLU "glu")
set(PELLTIDE_PKG_CONFIG_OF_PkgConfig::PELLTIDE_GLU "-lGLU")
foreach(pelltide_icu_ uc i18n data io)
  set(PELLTIDE_PACKAGE_OF_ICU::${pelltide_icu_} "ICU COMPONENTS ${pelltide_icu_}")
  set(PELLTIDE_PKG_CONFIG_OF_ICU::${pelltide_icu_} "-licu${pelltide_icu_}")
endforeach()

set(PELLTIDE_INSTALLED_LIBRARIES "")
foreach(dir IN LISTS PELLTIDE_DIRECTORIES)
  if(TARGET pelltide_${dir} AND NOT dir IN_LIST PELLTIDE_NOT_INSTALLED)
    list(APPEND PELLTIDE_INSTALLED_LIBRARIES pelltide_${dir})
  endif()
endforeach()

# pelltide_link_items_(<out> <target>): the items a user of the static
# library links with it, genex wrappers removed; the build flags are left out.
function(pelltide_link_items_ out target)
  get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  set(result "")
  foreach(item IN LISTS items)
    # "::@(...)" marks the directory a link was added from.
    if(item MATCHES "^\\$<BUILD_INTERFACE:" OR item MATCHES "pelltide_build_flags" OR item MATCHES "^::@")
      continue()
    endif()
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    string(REGEX REPLACE "^\\$<INSTALL_INTERFACE:(.*)>$" "\\1" item "${item}")
    if(NOT item STREQUAL "" AND NOT item MATCHES "^\\$<")
      list(APPEND result "${item}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The outside packages and flags, and the targets of ours that the installed
# libraries link (an interface helper of a directory joins the export set).
set(pelltide_packages_ "")
set(pelltide_pkg_modules_ "")
set(pelltide_pc_flags_ "")
set(pelltide_exported_ ${PELLTIDE_INSTALLED_LIBRARIES})
set(pelltide_pending_ ${PELLTIDE_INSTALLED_LIBRARIES})
while(pelltide_pending_)
  list(POP_FRONT pelltide_pending_ pelltide_target_)
  # Users never inherit the build flags, however a directory linked them.
  get_target_property(pelltide_items_ ${pelltide_target_} INTERFACE_LINK_LIBRARIES)
  if(pelltide_items_)
    list(FILTER pelltide_items_ EXCLUDE REGEX "^(\\$<LINK_ONLY:)?pelltide_build_flags>?$")
    set_target_properties(${pelltide_target_} PROPERTIES INTERFACE_LINK_LIBRARIES "${pelltide_items_}")
  endif()
  # Include directories given as plain paths hold in the build tree only; the
  # repository root is include/pelltide in an install.
  get_target_property(pelltide_dirs_ ${pelltide_target_} INTERFACE_INCLUDE_DIRECTORIES)
  if(pelltide_dirs_)
    set(pelltide_wrapped_ "")
    foreach(pelltide_dir_ IN LISTS pelltide_dirs_)
      if(pelltide_dir_ MATCHES "^\\$<")
        list(APPEND pelltide_wrapped_ "${pelltide_dir_}")
      else()
        list(APPEND pelltide_wrapped_ "$<BUILD_INTERFACE:${pelltide_dir_}>")
        if(pelltide_dir_ STREQUAL PROJECT_SOURCE_DIR)
          list(APPEND pelltide_wrapped_ "$<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pelltide>")
        endif()
      endif()
    endforeach()
    set_target_properties(${pelltide_target_} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${pelltide_wrapped_}")
  endif()
  pelltide_link_items_(pelltide_items_ ${pelltide_target_})
  foreach(item IN LISTS pelltide_items_)
    set(pelltide_imported_ FALSE)
    if(TARGET ${item})
      get_target_property(pelltide_aliased_ ${item} ALIASED_TARGET)
      if(pelltide_aliased_)
        set(item ${pelltide_aliased_})
      endif()
      get_target_property(pelltide_imported_ ${item} IMPORTED)
      if(NOT pelltide_imported_)
        if(NOT item IN_LIST pelltide_exported_)
          list(APPEND pelltide_exported_ ${item})
          list(APPEND pelltide_pending_ ${item})
        endif()
        continue()
      endif()
    elseif(item MATCHES "::")
      # An imported target of a directory's own find_package, not seen here.
      set(pelltide_imported_ TRUE)
    endif()
    if(pelltide_imported_)
      # An outside package's target: its package and its flags.
      if(DEFINED PELLTIDE_PACKAGE_OF_${item})
        list(APPEND pelltide_packages_ "${PELLTIDE_PACKAGE_OF_${item}}")
      elseif(item MATCHES "^PkgConfig::(.*)$")
        # pkg_check_modules(<X> IMPORTED_TARGET <modules>) made it: the
        # modules as the table gives them, else the name in lower case.
        string(TOLOWER "${CMAKE_MATCH_1}" pelltide_module_)
        if(DEFINED PELLTIDE_PKG_MODULES_OF_${item})
          set(pelltide_module_ "${PELLTIDE_PKG_MODULES_OF_${item}}")
        endif()
        list(APPEND pelltide_pkg_modules_ "${CMAKE_MATCH_1} ${pelltide_module_}")
      else()
        string(REGEX REPLACE "::.*" "" pelltide_package_ "${item}")
        list(APPEND pelltide_packages_ "${pelltide_package_}")
      endif()
      set(pelltide_file_ "")
      if(TARGET ${item})
        get_target_property(pelltide_file_ ${item} IMPORTED_LOCATION)
      endif()
      if(DEFINED PELLTIDE_PKG_CONFIG_OF_${item})
        list(APPEND pelltide_pc_flags_ "${PELLTIDE_PKG_CONFIG_OF_${item}}")
      elseif(pelltide_file_)
        get_filename_component(pelltide_name_ "${pelltide_file_}" NAME_WE)
        string(REGEX REPLACE "^lib" "" pelltide_name_ "${pelltide_name_}")
        list(APPEND pelltide_pc_flags_ "-l${pelltide_name_}")
      else()
        string(REGEX REPLACE ".*::" "" pelltide_name_ "${item}")
        string(TOLOWER "${pelltide_name_}" pelltide_name_)
        list(APPEND pelltide_pc_flags_ "-l${pelltide_name_}")
      endif()
    elseif(item MATCHES "^-")
      list(APPEND pelltide_pc_flags_ "${item}")
    elseif(IS_ABSOLUTE "${item}")
      get_filename_component(pelltide_name_ "${item}" NAME_WE)
      string(REGEX REPLACE "^lib" "" pelltide_name_ "${pelltide_name_}")
      list(APPEND pelltide_pc_flags_ "-l${pelltide_name_}")
    else()
      # A plain library name such as dl or m.
      list(APPEND pelltide_pc_flags_ "-l${item}")
    endif()
  endforeach()
endwhile()
list(REMOVE_DUPLICATES pelltide_packages_)
list(REMOVE_DUPLICATES pelltide_pc_flags_)
list(FILTER pelltide_pc_flags_ EXCLUDE REGEX "^$")

install(TARGETS ${pelltide_exported_} EXPORT Pelltide_targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/pelltide)
# The libraries the Java VM loads, in lib/. Off Android our own stand-ins
# for the device's libraries that the bridge links (platform/android/; the
# bitmap one) go to a folder of their own, lib/pelltide/, which
# libpelltide_java.so names in its run path, so that under a system prefix
# they never land on the system's library path.
foreach(deliverable pelltide_java zintaro)
  if(TARGET ${deliverable})
    install(TARGETS ${deliverable} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
if(TARGET pelltide_java AND NOT ANDROID)
  get_target_property(pelltide_bridge_links_ pelltide_jni LINK_LIBRARIES)
  foreach(stand_in pelltide_android_jnigraphics pelltide_android_log)
    if(stand_in IN_LIST pelltide_bridge_links_)
      install(TARGETS ${stand_in} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/pelltide)
    endif()
  endforeach()
  set_target_properties(pelltide_java PROPERTIES INSTALL_RPATH "$ORIGIN/pelltide")
endif()
# With the Java bridge, the sources of the classes its natives belong to.
foreach(source IN LISTS PELLTIDE_JAVA_SOURCES)
  get_filename_component(folder "${source}" DIRECTORY)
  install(FILES "${PELLTIDE_JAVA_SOURCE_ROOT}/${source}" DESTINATION ${CMAKE_INSTALL_DATADIR}/pelltide/java/${folder})
endforeach()

# The headers are chosen when installing, from the sources as they are then
# (cmake/install_headers.cmake).
set(pelltide_header_dirs_ ${PELLTIDE_INSTALLED_LIBRARIES})
list(TRANSFORM pelltide_header_dirs_ REPLACE "^pelltide_" "")
install(CODE "
  set(PELLTIDE_ROOT \"${PROJECT_SOURCE_DIR}\")
  set(PELLTIDE_HEADER_DIRECTORIES \"${pelltide_header_dirs_}\")
  # A bracket argument: the patterns' backslashes stay as written.
  set(PELLTIDE_INTERNAL_HEADERS [==[${PELLTIDE_INTERNAL_HEADERS}]==])
  set(PELLTIDE_HEADER_DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}/pelltide\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_headers.cmake\")")

set(PELLTIDE_CONFIG_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Pelltide)
install(EXPORT Pelltide_targets NAMESPACE Pelltide:: FILE PelltideTargets.cmake
        DESTINATION ${PELLTIDE_CONFIG_DESTINATION})

include(CMakePackageConfigHelpers)
set(PELLTIDE_FIND_DEPENDENCIES "")
foreach(package IN LISTS pelltide_packages_)
  string(APPEND PELLTIDE_FIND_DEPENDENCIES "find_dependency(${package})\n")
endforeach()
list(REMOVE_DUPLICATES pelltide_pkg_modules_)
if(pelltide_pkg_modules_)
  string(APPEND PELLTIDE_FIND_DEPENDENCIES "find_dependency(PkgConfig)\n")
  foreach(module IN LISTS pelltide_pkg_modules_)
    string(REPLACE " " ";" module "${module}")
    list(POP_FRONT module prefix_)
    list(JOIN module " " names_)
    string(APPEND PELLTIDE_FIND_DEPENDENCIES "pkg_check_modules(${prefix_} REQUIRED QUIET IMPORTED_TARGET ${names_})\n")
  endforeach()
endif()
set(pelltide_generated_ "${PROJECT_BINARY_DIR}/pelltide_package")
# The samples' folder (tests/samples/), which the package and pelltide.pc name.
set(PELLTIDE_SAMPLES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/pelltide/samples)
configure_package_config_file(cmake/PelltideConfig.cmake.in "${pelltide_generated_}/PelltideConfig.cmake"
                              INSTALL_DESTINATION ${PELLTIDE_CONFIG_DESTINATION}
                              PATH_VARS PELLTIDE_SAMPLES_INSTALL_DIR)
write_basic_package_version_file("${pelltide_generated_}/PelltideConfigVersion.cmake"
                                 COMPATIBILITY SameMinorVersion)
install(FILES "${pelltide_generated_}/PelltideConfig.cmake" "${pelltide_generated_}/PelltideConfigVersion.cmake"
        DESTINATION ${PELLTIDE_CONFIG_DESTINATION})

# pkg-config: the libraries highest floor first, then what they need.
set(PELLTIDE_PC_LIBS "")
set(pelltide_reversed_ ${PELLTIDE_INSTALLED_LIBRARIES})
list(REVERSE pelltide_reversed_)
foreach(lib IN LISTS pelltide_reversed_)
  string(APPEND PELLTIDE_PC_LIBS " -l${lib}")
endforeach()
list(JOIN pelltide_pc_flags_ " " pelltide_flags_text_)
string(APPEND PELLTIDE_PC_LIBS " ${pelltide_flags_text_}")
string(STRIP "${PELLTIDE_PC_LIBS}" PELLTIDE_PC_LIBS)
# The public headers include Boost's (uuid, optional), which come with no
# pkg-config module: their folder, as geodatabase/ found it.
find_package(Boost REQUIRED)
list(GET Boost_INCLUDE_DIRS 0 PELLTIDE_BOOST_INCLUDE_DIR)
# The description names what is installed, so it cannot fall behind.
list(TRANSFORM pelltide_header_dirs_ REPLACE "_" " " OUTPUT_VARIABLE pelltide_pc_names_)
list(JOIN pelltide_pc_names_ ", " PELLTIDE_PC_LIBRARY_NAMES)
configure_file(cmake/pelltide.pc.in "${pelltide_generated_}/pelltide.pc" @ONLY)
install(FILES "${pelltide_generated_}/pelltide.pc" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
