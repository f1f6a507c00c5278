# A game library: one folder of src/ whose public headers live under include/px/<folder>/ and whose
# sources and private headers stay beside them, out of every other library's reach.
#
#   paddock_game_library(<folder> USES <game folders...> SOURCES <files...> [LINKS <private libs...>])
#
# USES is the one declaration of which other game folders this one may reach: their headers and
# their libraries. The include fence (tests/layers) reads the same list, so a folder cannot include
# what it does not link. Every folder it names must already be defined: a missing one stops the
# configure step.
function(paddock_game_library folder)
  cmake_parse_arguments(arg "" "" "USES;SOURCES;LINKS" ${ARGN})
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "game library '${folder}' lists no sources")
  endif()
  paddock_require_listed(${CMAKE_CURRENT_SOURCE_DIR} SOURCES ${arg_SOURCES})
  set(target paddock_${folder})
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC paddock_platform PRIVATE paddock_warnings ${arg_LINKS})
  foreach(dep IN LISTS arg_USES)
    if(NOT TARGET paddock_${dep})
      message(FATAL_ERROR "game library '${folder}' uses '${dep}', which is not defined (yet): "
                          "define the folders it uses before it")
    endif()
    target_link_libraries(${target} PUBLIC paddock_${dep})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PADDOCK_GAME_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY PADDOCK_USES_${folder} ${arg_USES})
endfunction()
