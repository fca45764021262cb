# Content built from text sources by our own tools. Every rule that makes a
# file of the game's content writes it under KORVENAL_CONTENT_DIR at its asset
# id's path (build/content/assets/images/tiles.png, build/content/data/...) and
# registers it here; the catalogue embeds everything registered.
set(KORVENAL_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set_property(GLOBAL PROPERTY KORVENAL_CONTENT_OUTPUTS "")
set_property(GLOBAL PROPERTY KORVENAL_CONTENT_DIRS "")

# korvenal_register_content(<absolute file> ...)
# Call it in the directory whose add_custom_command makes the files, and give
# that directory a target that builds them (add_custom_target(... ALL DEPENDS
# <files>)): the embedding step waits for every target of the directories
# that registered content.
function(korvenal_register_content)
  set_property(GLOBAL APPEND PROPERTY KORVENAL_CONTENT_OUTPUTS ${ARGN})
  set_property(GLOBAL APPEND PROPERTY KORVENAL_CONTENT_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

# The embedding runs once everything else is configured, so it sees every
# registered file whichever directory registered it.
include(${CMAKE_CURRENT_LIST_DIR}/Embed.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korvenal_embed_content)
