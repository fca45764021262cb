# Content built from text sources by our own tools. Every rule that makes a
# file of the game's content writes it under KORVENAL_CONTENT_DIR at its asset
# id's path (build/content/assets/images/tiles.png, build/content/data/...) and
# registers it here; the catalogue embeds everything registered.
set(KORVENAL_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set_property(GLOBAL PROPERTY KORVENAL_CONTENT_OUTPUTS "")

# korvenal_register_content(<absolute file> ...)
function(korvenal_register_content)
  set_property(GLOBAL APPEND PROPERTY KORVENAL_CONTENT_OUTPUTS ${ARGN})
endfunction()
