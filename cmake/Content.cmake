# Content built from text sources by our own tools. Every rule that makes a
# file of the game's content writes it under KORVENAL_CONTENT_DIR at its asset
# id's path (build/content/assets/images/tiles.png, build/content/data/...) and
# registers it here; the catalogue embeds everything registered.
set(KORVENAL_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set_property(GLOBAL PROPERTY KORVENAL_CONTENT_OUTPUTS "")
set_property(GLOBAL PROPERTY KORVENAL_CONTENT_DIRS "")
set_property(GLOBAL PROPERTY KORVENAL_CONTENT_COMMANDS "")

# korvenal_register_content(<absolute file> ...)
# Call it in the directory whose add_custom_command makes the files, and give
# that directory a target that builds them (add_custom_target(... ALL DEPENDS
# <files>)): the embedding step waits for every target of the directories
# that registered content.
function(korvenal_register_content)
  set_property(GLOBAL APPEND PROPERTY KORVENAL_CONTENT_OUTPUTS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KORVENAL_CONTENT_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# korvenal_content_command(OUTPUT <file>... COMMAND <tool> <arg>... DEPENDS <file>...
#                          [DEPFILE <file>] COMMENT <text>)
# The rule that makes content files: it makes their folders, then runs the
# tool (a target of ours, or any program such as ${CMAKE_COMMAND}). The command
# is also written down for the reproducibility check, which runs every content
# command a second time into a folder of its own and compares the bytes
# (tools/embed/check-reproducible.sh); content tools read only sources, never
# a file another rule made, so the commands run in any order.
function(korvenal_content_command)
  cmake_parse_arguments(ARG "" "DEPFILE;COMMENT" "OUTPUT;COMMAND;DEPENDS" ${ARGN})
  set(folders "")
  foreach(file ${ARG_OUTPUT} ${ARG_DEPFILE})
    get_filename_component(folder ${file} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(depfile "")
  if(ARG_DEPFILE)
    set(depfile DEPFILE ${ARG_DEPFILE})
  endif()
  list(GET ARG_COMMAND 0 tool)
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    COMMAND ${ARG_COMMAND}
    DEPENDS ${tool} ${ARG_DEPENDS}
    ${depfile}
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  set(replay ${CMAKE_COMMAND} -E make_directory ${folders})
  korvenal_shell_line(mkdir_line ${replay})
  set(command ${ARG_COMMAND})
  if(TARGET ${tool})
    list(POP_FRONT command)
    list(PREPEND command "$<TARGET_FILE:${tool}>")
  endif()
  korvenal_shell_line(command_line ${command})
  set_property(GLOBAL APPEND PROPERTY KORVENAL_CONTENT_COMMANDS "${mkdir_line} && ${command_line}")
endfunction()

# korvenal_shell_line(<variable> <arg>...): the arguments as one shell command
# line, each quoted, with the build folder written as @OUT@ so that the check
# can send the output elsewhere.
function(korvenal_shell_line variable)
  set(line "")
  foreach(arg ${ARGN})
    string(REPLACE "${CMAKE_BINARY_DIR}" "@OUT@" arg "${arg}")
    string(REPLACE "'" "'\\''" arg "${arg}")
    string(APPEND line " '${arg}'")
  endforeach()
  string(STRIP "${line}" line)
  set(${variable} "${line}" PARENT_SCOPE)
endfunction()

# The embedding runs once everything else is configured, so it sees every
# registered file whichever directory registered it.
include(${CMAKE_CURRENT_LIST_DIR}/Embed.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korvenal_embed_content)
