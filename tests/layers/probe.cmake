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
