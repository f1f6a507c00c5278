# Sources are listed by hand, never globbed: a file is part of the build because a CMakeLists says
# so. This check keeps the lists whole: a .cpp file on disk under `dir` that none of them names
# stops the configure step, instead of quietly not being built (or its tests not run).
#
#   paddock_require_listed(<dir> [FLAT] SOURCES <files relative to dir...>)
#   paddock_require_folders(<dir> FOLDERS <folders...>)   every folder of <dir> with a CMakeLists
function(paddock_require_listed dir)
  cmake_parse_arguments(arg "FLAT" "" "SOURCES" ${ARGN})
  if(arg_FLAT)
    file(GLOB on_disk RELATIVE ${dir} ${dir}/*.cpp)
  else()
    file(GLOB_RECURSE on_disk RELATIVE ${dir} ${dir}/*.cpp)
  endif()
  foreach(file IN LISTS on_disk)
    if(NOT file IN_LIST arg_SOURCES)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${dir}/${file})
      message(FATAL_ERROR "${shown} is in no source list: add it to the CMakeLists beside it")
    endif()
  endforeach()
endfunction()

function(paddock_require_folders dir)
  cmake_parse_arguments(arg "" "" "FOLDERS" ${ARGN})
  file(GLOB entries RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  foreach(entry IN LISTS entries)
    get_filename_component(folder ${entry} DIRECTORY)
    if(NOT folder IN_LIST arg_FOLDERS)
      file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${dir}/${folder})
      message(FATAL_ERROR "${shown} has a CMakeLists but is in no folder list: add it to the one above it")
    endif()
  endforeach()
endfunction()
