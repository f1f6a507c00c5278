# The browser game as a page: paddock.js and paddock.wasm, the level records, models and fonts in
# paddock.data, and our own index.html, all in build/web/ of the source tree (scripts/web).
set(web_out ${PROJECT_SOURCE_DIR}/build/web)
set(web_page ${PROJECT_SOURCE_DIR}/src/engine/web/page)
set(fonts /usr/share/fonts/truetype/dejavu)
set_target_properties(paddock PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${web_out})
target_link_options(paddock PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sEXIT_RUNTIME=1
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString
  -lidbfs.js
  --pre-js ${web_page}/pre.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/levels@/assets/levels"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/models@/assets/models"
  "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
  "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
set_property(TARGET paddock APPEND PROPERTY LINK_DEPENDS ${web_page}/pre.js)
# The data package's loader names it by the folder it was built in; the page needs only its own
# name, and a player's browser has no business knowing where the game was built.
add_custom_command(TARGET paddock POST_BUILD
  COMMAND sed -i "s|${web_out}/paddock.data|paddock.data|g" ${web_out}/paddock.js
  VERBATIM)
add_custom_target(paddock_web_page ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_page}/index.html ${web_out}/index.html
  DEPENDS paddock ${web_page}/index.html
  COMMENT "The browser game's page in build/web")
