# The sprite atlases are drawn by artgen into the runtime assets' UI/Atlas/ folder. Every recipe is in
# the tool's source, so the tool itself is the only input; an atlas added to artgen is listed here too.
set(art_atlases Main Shop Goods Chips GameExchange AnimlIcon Board Guide)
set(art_outputs)
foreach(atlas ${art_atlases})
  list(APPEND art_outputs ${PASTURE_ASSETS_DIR}/UI/Atlas/${atlas}.png ${PASTURE_ASSETS_DIR}/UI/Atlas/${atlas}.json)
endforeach()
# The animal icons come in five pages of ten levels (tools/artgen/Animals.cpp).
foreach(page 1 2 3 4)
  list(APPEND art_outputs ${PASTURE_ASSETS_DIR}/UI/Atlas/AnimlIcon-${page}.png)
endforeach()
add_custom_command(
  OUTPUT ${art_outputs}
  COMMAND $<TARGET_FILE:artgen> --out ${PASTURE_ASSETS_DIR}/UI/Atlas
  DEPENDS artgen
  COMMENT "Drawing the sprite atlases into ${PASTURE_ASSETS_DIR}/UI/Atlas"
  VERBATIM)
list(APPEND asset_outputs ${art_outputs})
