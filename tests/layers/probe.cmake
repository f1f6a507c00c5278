# Builds each layer probe; each must fail, and fail for the reason it probes: PROBES because the
# header is out of reach, PRIVATE_PROBES because what they touch is private.
function(expect_refused probe reason why)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_${probe}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "layer probe '${probe}' compiled: ${why}")
  endif()
  if(NOT "${out}${err}" MATCHES "${reason}")
    message(FATAL_ERROR "layer probe '${probe}' failed for another reason:\n${out}${err}")
  endif()
  message(STATUS "layer probe '${probe}': refused, as it should be")
endfunction()
foreach(probe IN LISTS PROBES)
  expect_refused(${probe} "No such file or directory" "a game library can reach that header")
endforeach()
foreach(probe IN LISTS PRIVATE_PROBES)
  expect_refused(${probe} "is private within this context" "game code can reach the engine's bookkeeping")
endforeach()
