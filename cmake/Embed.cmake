# Links every registered content file into the game, indexed by asset id, and
# fills the catalogue ids that nothing registered with placeholders. The game
# reads no asset file at run time.
#
# Products (under build/embed/):
#   embedded_assets.cpp        .incbin of every file and the id table
#   embedded-files.txt         "id<TAB>file" for every embedded id
#   placeholders/<id>          the placeholders
#   include/shell/AssetPaths.hpp
# Library korvenal_content (linked into korvenal_game) and target
# korvenal_content_files (all content made and embedded, no game built).
function(korvenal_embed_content)
  set(dir ${CMAKE_BINARY_DIR}/embed)
  get_property(files GLOBAL PROPERTY KORVENAL_CONTENT_OUTPUTS)
  get_property(dirs GLOBAL PROPERTY KORVENAL_CONTENT_DIRS)
  list(REMOVE_DUPLICATES files)
  list(SORT files)
  # The targets that build the registered files (one rule, one owner: the
  # step orders itself after them instead of owning their rules too).
  set(parts "")
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    get_property(targets DIRECTORY ${d} PROPERTY BUILDSYSTEM_TARGETS)
    if(NOT targets)
      message(FATAL_ERROR "${d} registers content but has no target that builds it: "
                          "add add_custom_target(<name> ALL DEPENDS <the registered files>)")
    endif()
    list(APPEND parts ${targets})
  endforeach()

  # The list of registered files changes its time only when it changes.
  string(REPLACE ";" "\n" lines "${files}")
  file(WRITE ${dir}/registered.txt.new "${lines}\n")
  configure_file(${dir}/registered.txt.new ${dir}/registered.txt COPYONLY)

  add_custom_command(
    OUTPUT ${dir}/embedded_assets.cpp ${dir}/embedded-files.txt
    COMMAND korvenal-embed --content-dir ${KORVENAL_CONTENT_DIR} --registered ${dir}/registered.txt
            --placeholders ${dir}/placeholders --art-dir ${CMAKE_SOURCE_DIR}/content/art
            --out ${dir}/embedded_assets.cpp --list ${dir}/embedded-files.txt
    DEPENDS korvenal-embed ${dir}/registered.txt ${files} ${parts}
    COMMENT "Embedding the game's content"
    VERBATIM)
  # What the reproducibility check runs a second time, into a folder of its
  # own (tools/embed/check-reproducible.sh): every content command, then the
  # embedding with its placeholders.
  get_property(commands GLOBAL PROPERTY KORVENAL_CONTENT_COMMANDS)
  string(REPLACE ";" "\n" commands "${commands}")
  file(GENERATE OUTPUT ${dir}/content-commands.txt CONTENT "${commands}\n")
  korvenal_shell_line(embed_line $<TARGET_FILE:korvenal-embed> --content-dir ${KORVENAL_CONTENT_DIR}
                      --registered ${dir}/registered.txt --placeholders ${dir}/placeholders
                      --art-dir ${CMAKE_SOURCE_DIR}/content/art --out ${dir}/embedded_assets.cpp --list ${dir}/embedded-files.txt)
  file(GENERATE OUTPUT ${dir}/embed-command.txt CONTENT "${embed_line}\n")

  add_custom_command(
    OUTPUT ${dir}/include/shell/AssetPaths.hpp
    COMMAND korvenal-embed --asset-paths ${dir}/include/shell/AssetPaths.hpp
    DEPENDS korvenal-embed
    COMMENT "Generating AssetPaths"
    VERBATIM)

  add_library(korvenal_content STATIC ${dir}/embedded_assets.cpp ${dir}/include/shell/AssetPaths.hpp)
  target_include_directories(korvenal_content PUBLIC ${dir}/include ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(korvenal_game INTERFACE korvenal_content)
  add_custom_target(korvenal_content_files DEPENDS ${dir}/embedded-files.txt)
  # One target runs the step; the library waits for it instead of racing it.
  add_dependencies(korvenal_content korvenal_content_files)
endfunction()
