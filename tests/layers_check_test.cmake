# The layer check itself: on a small tree with one wrong include of each
# kind it must name every one of them (file and line) and fail, and leave
# the right ones alone (enemies -> level, shell -> engine, the start-up ->
# everything, main.cpp -> startup).
# Usage: cmake -DCHECKER=<CheckLayers.cmake> -DFIXTURE=<tree> -P layers_check_test.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${FIXTURE} -P ${CHECKER}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with wrong includes:\n${all}")
endif()
set(expected
    "enemies/bad.cpp:3: the enemies layer includes \"screens/\""
    "engine/bad.cpp:2: the engine layer includes \"shell/\""
    "level/bad.cpp:2: the level layer includes \"enemies/\""
    "level/bad.cpp:3: the level layer includes \"screens/\""
    "screens/bad.cpp:1: game code talks to SDL"
    "screens/bad.cpp:3: game code talks to SDL"
    "shell/bad.hpp:2: the shell layer includes \"level/\""
    "7 include(s) against the layers")
foreach(line IN LISTS expected)
  string(FIND "${all}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check did not report: ${line}\n--- it said:\n${all}")
  endif()
endforeach()
foreach(clean "enemies/bad.cpp:1:" "enemies/bad.cpp:2:" "engine/bad.cpp:1:" "level/bad.cpp:1:" "screens/bad.cpp:2:"
              "startup/" "main.cpp")
  string(FIND "${all}" "${clean}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the layer check reported an include that is allowed (${clean}):\n${all}")
  endif()
endforeach()
