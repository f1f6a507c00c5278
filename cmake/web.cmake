# The browser build (configured by scripts/web through emcmake): the libraries the desktop build
# finds as Debian packages come here as their header folders, and Bullet as the WebAssembly build
# scripts/web makes from Debian's source package.
set(PADDOCK_WEB_DEPS "" CACHE PATH "Where scripts/web keeps Bullet built for WebAssembly")
if(NOT EXISTS "${PADDOCK_WEB_DEPS}/bullet/lib/libBulletDynamics.a")
  message(FATAL_ERROR "Bullet for WebAssembly is not built: run scripts/web, which builds it once")
endif()
set(PADDOCK_TESTS OFF CACHE BOOL "" FORCE)
set(PADDOCK_BENCH OFF CACHE BOOL "" FORCE)

# Only the header folders (and the one header) the game uses, never the whole of /usr/include: its C library is the
# desktop's, not the browser's.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
foreach(entry glm nlohmann CLI fmt stb tiny_gltf.h)
  if(NOT EXISTS /usr/include/${entry})
    message(FATAL_ERROR "/usr/include/${entry} is missing: scripts/setup installs its package")
  endif()
  file(MAKE_DIRECTORY ${web_headers})
  file(CREATE_LINK /usr/include/${entry} ${web_headers}/${entry} SYMBOLIC)
endforeach()

foreach(lib glm::glm nlohmann_json::nlohmann_json CLI11::CLI11 fmt::fmt Threads::Threads)
  add_library(${lib} INTERFACE IMPORTED)
endforeach()
foreach(lib glm::glm nlohmann_json::nlohmann_json CLI11::CLI11 fmt::fmt)
  set_target_properties(${lib} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_headers}
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${web_headers})
endforeach()
set_target_properties(fmt::fmt PROPERTIES INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)

set(BULLET_INCLUDE_DIRS "${PADDOCK_WEB_DEPS}/bullet/include")
set(BULLET_LIBRARIES "${PADDOCK_WEB_DEPS}/bullet/lib/libBulletDynamics.a"
  "${PADDOCK_WEB_DEPS}/bullet/lib/libBulletCollision.a" "${PADDOCK_WEB_DEPS}/bullet/lib/libLinearMath.a")

# This emscripten's libc++ has coroutines only as <experimental/coroutine>: a stand-in brings
# them into std. Coroutines' hand-over from one to the next needs WebAssembly tail calls; the
# game's scene errors are C++ exceptions, caught at each callback.
include_directories(SYSTEM ${CMAKE_CURRENT_SOURCE_DIR}/src/engine/web/compat ${web_headers})
add_compile_options(-mtail-call -fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call -fexceptions)
