# Replays one seed of each target that makes a scratch folder, with the
# temporary folder pointed at a fresh one, and fails when the target's
# "pelltide_<target>_fuzz_*" folder is still there after its process ended.
#   cmake -DREPLAY=<pelltide_fuzz_replay> -DCORPUS=<corpus folder>
#         -DTEMPORARY=<folder to make> -DTARGETS=<target;...> -P scratch_folders.cmake
file(REMOVE_RECURSE "${TEMPORARY}")
file(MAKE_DIRECTORY "${TEMPORARY}")
foreach(target IN LISTS TARGETS)
  file(GLOB seeds "${CORPUS}/${target}/*")
  list(SORT seeds)
  list(GET seeds 0 seed)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TMPDIR=${TEMPORARY}" "${REPLAY}" ${target} "${seed}"
                  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${target}: the replay of ${seed} failed (${status}): ${errors}")
  endif()
  string(REGEX REPLACE "^network_index_.*" "network_index" folder "${target}")
  file(GLOB left "${TEMPORARY}/pelltide_${folder}_fuzz_*")
  if(left)
    message(FATAL_ERROR "${target} left its scratch folder: ${left}")
  endif()
endforeach()
file(REMOVE_RECURSE "${TEMPORARY}")
