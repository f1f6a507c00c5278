# Builds each layer probe; each must fail, and fail because the header is out of reach.
foreach(probe IN LISTS PROBES)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_${probe}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "layer probe '${probe}' compiled: a game library can reach that header")
  endif()
  if(NOT "${out}${err}" MATCHES "No such file or directory")
    message(FATAL_ERROR "layer probe '${probe}' failed for another reason:\n${out}${err}")
  endif()
  message(STATUS "layer probe '${probe}': out of reach, as it should be")
endforeach()

# Each of these must fail because what it reaches is private.
foreach(probe IN LISTS PRIVATE_PROBES)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target layer_probe_${probe}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "layer probe '${probe}' compiled: game code can reach the engine's bookkeeping")
  endif()
  if(NOT "${out}${err}" MATCHES "is private within this context")
    message(FATAL_ERROR "layer probe '${probe}' failed for another reason:\n${out}${err}")
  endif()
  message(STATUS "layer probe '${probe}': private, as it should be")
endforeach()
