# Keeps the game's includes going one way through its layers:
#
#   engine  <-  shell  <-  level  <-  enemies, screens  <-  startup (and main.cpp)
#
# A file may include headers of its own layer and of the layers below it,
# never of a layer above or beside it (enemies and screens do not include
# each other). The engine knows nothing of the game, and only the engine
# talks to SDL: no game file includes an SDL header or calls an SDL_
# function. The level reaches enemies and screens only through the small
# interfaces it owns (level/EnemyCatalogue.hpp, level/LevelScreens.hpp),
# which the start-up fills in.
#
# Usage: cmake -DSRC=<source folder> -P CheckLayers.cmake
# Prints one line per wrong include and fails when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT SRC)
  message(FATAL_ERROR "CheckLayers: set SRC to the source folder")
endif()

get_filename_component(SRC "${SRC}" ABSOLUTE)

set(rank_engine 0)
set(rank_shell 1)
set(rank_level 2)
set(rank_enemies 3)
set(rank_screens 3)
set(rank_startup 4)
set(layers engine shell level enemies screens startup)

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.cpp" "${SRC}/*.hpp" "${SRC}/*.h")
list(SORT files)
set(faults 0)
foreach(rel ${files})
  string(REGEX MATCH "^[^/]+" top "${rel}")
  if(rel STREQUAL "main.cpp")
    set(own startup)
  elseif(top IN_LIST layers)
    set(own ${top})
  else()
    continue()
  endif()
  file(STRINGS "${SRC}/${rel}" lines)
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]+)/[^\"]*\"")
      set(target ${CMAKE_MATCH_1})
      if(NOT target IN_LIST layers)
        continue()
      endif()
      if(target STREQUAL own)
        continue()
      endif()
      if(${rank_${target}} LESS ${rank_${own}})
        continue()
      endif()
      message("${rel}:${n}: the ${own} layer includes \"${target}/\" (${line})")
      math(EXPR faults "${faults} + 1")
    elseif(NOT own STREQUAL "engine")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<SDL" OR line MATCHES "(^|[^A-Za-z0-9_])SDL_[A-Za-z0-9_]+[ \t]*\\(")
        message("${rel}:${n}: game code talks to SDL; the engine offers what it needs (${line})")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} include(s) against the layers (engine <- shell <- level <- enemies, screens <- startup)")
endif()
