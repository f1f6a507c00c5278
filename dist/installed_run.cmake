# Installs into a staging prefix and runs the installed program headless for a few frames from an
# empty data folder: it must start and find its level files without help.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/paddock share/applications/org.paddockexpress.PaddockExpress.desktop
          share/metainfo/org.paddockexpress.PaddockExpress.metainfo.xml
          share/icons/hicolor/256x256/apps/org.paddockexpress.PaddockExpress.png share/man/man6/paddock.6
          share/paddock-express/levels/modes.json)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=PADDOCK_ASSETS
                        ${PREFIX}/bin/paddock --headless --frames 30 --data-dir ${PREFIX}/data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR "${out}${err}" MATCHES "level files were not found")
  message(FATAL_ERROR "the installed game did not start with its levels (${rc}):\n${out}\n${err}")
endif()
