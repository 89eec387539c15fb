# Fails when a source directory includes a directory it must not stand on.
# Run as: cmake -DROOT=<repository> -P check_layering.cmake
#
# The layers, lowest first: a directory may include itself and the
# directories before it. The projection engine stands on the foundation only;
# geometry stands on both, since its spatial references use the projection
# engine. The watermark bridge shares nothing with the engine but the
# platform layer.
cmake_minimum_required(VERSION 3.25)

set(layers common platform projection geometry hal cim_rasterizer map_renderer
           labeling military geodatabase time_zones routing geocoding jni)
set(allowed_watermark_bridge watermark_bridge platform)

set(known ${layers} watermark_bridge)
set(below "")
foreach(dir IN LISTS layers)
  list(APPEND below ${dir})
  set(allowed_${dir} ${below})
endforeach()

set(violations "")
foreach(dir IN LISTS known)
  file(GLOB_RECURSE files "${ROOT}/${dir}/*.h" "${ROOT}/${dir}/*.cpp" "${ROOT}/${dir}/*.c")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "\"([a-z_]+)/")
        set(target "${CMAKE_MATCH_1}")
        if(target IN_LIST known AND NOT target IN_LIST allowed_${dir})
          file(RELATIVE_PATH rel "${ROOT}" "${file}")
          string(STRIP "${line}" line)
          string(APPEND violations "  ${rel}: ${line} (${dir}/ may not include ${target}/)\n")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Include layering violated:\n${violations}")
endif()
message(STATUS "Include layering holds")
