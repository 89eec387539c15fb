# The two shared libraries the Java VM loads. Each holds every engine library
# whole, exports only its JNI entry points and must resolve every symbol.

set(PELLTIDE_ENGINE_LIBRARIES ${PELLTIDE_LIBRARIES})
list(REMOVE_ITEM PELLTIDE_ENGINE_LIBRARIES pelltide_watermark_bridge pelltide_platform)

add_library(pelltide_java SHARED jni/pelltide_java.cpp)
target_link_libraries(pelltide_java PRIVATE pelltide_build_flags)
foreach(lib IN LISTS PELLTIDE_ENGINE_LIBRARIES)
  target_link_libraries(pelltide_java PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  # The libraries also reach the link through each other's dependencies.
  set_property(TARGET pelltide_java PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
endforeach()
set(PELLTIDE_EXPORTS_MAP "${PROJECT_SOURCE_DIR}/cmake/jni_exports.map")
target_link_options(pelltide_java PRIVATE ${PELLTIDE_SHARED_NO_UNDEFINED} "-Wl,--version-script=${PELLTIDE_EXPORTS_MAP}")
# Its run path in an install: cmake/install.cmake.
set_target_properties(pelltide_java PROPERTIES LINK_DEPENDS "${PELLTIDE_EXPORTS_MAP}")

# libzintaro.so holds the watermark bridge alone and needs the outside
# detector libmarkvane.so (here our double, platform/watermark), found beside
# it or where the system looks: it carries no path into the build tree, so
# that it does not load where the detector is missing.
add_library(zintaro SHARED watermark_bridge/zintaro.cpp)
target_link_libraries(zintaro PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,pelltide_watermark_bridge>"
                      pelltide_markvane pelltide_build_flags)
target_link_options(zintaro PRIVATE ${PELLTIDE_SHARED_NO_UNDEFINED} "-Wl,--version-script=${PELLTIDE_EXPORTS_MAP}")
set_target_properties(zintaro PROPERTIES LINK_DEPENDS "${PELLTIDE_EXPORTS_MAP}" BUILD_WITH_INSTALL_RPATH ON
                      INSTALL_RPATH "$ORIGIN")

# The Java classes the natives of libpelltide_java.so belong to, as a user
# copies them into an app (installed under share/pelltide/java/): every class
# of the Java tests' tree but the tests themselves and their own helpers
# (com.kaldo.test, whose natives are in the test libraries). Paths relative
# to PELLTIDE_JAVA_SOURCE_ROOT.
set(PELLTIDE_JAVA_SOURCE_ROOT "${PROJECT_SOURCE_DIR}/tests/jni/java")
file(GLOB_RECURSE PELLTIDE_JAVA_SOURCES CONFIGURE_DEPENDS RELATIVE "${PELLTIDE_JAVA_SOURCE_ROOT}"
     "${PELLTIDE_JAVA_SOURCE_ROOT}/*.java")
list(FILTER PELLTIDE_JAVA_SOURCES EXCLUDE REGEX "Test\\.java$|^com/kaldo/test/")
