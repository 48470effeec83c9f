# The board's object templates (assets-src/templates/Board -> Board/) and the 50 animal models
# (Animl/animal_1 ... animal_50), generated from one recipe. The models show the animal pictures of
# the atlas named here.
set(PASTURE_ANIMAL_MODEL_ATLAS "UI/Atlas/AnimlIcon" CACHE STRING "atlas with the sprites animal_1 ... animal_50")
set(animal_levels 50)

file(GLOB board_templates LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/templates/Board/*.json)
set(board_template_outputs)
foreach(tmpl ${board_templates})
  get_filename_component(tmpl_name ${tmpl} NAME)
  set(out ${PASTURE_ASSETS_DIR}/Board/${tmpl_name})
  add_custom_command(OUTPUT ${out} COMMAND ${CMAKE_COMMAND} -E copy ${tmpl} ${out} DEPENDS ${tmpl} VERBATIM)
  list(APPEND board_template_outputs ${out})
endforeach()

set(model_outputs)
foreach(level RANGE 1 ${animal_levels})
  list(APPEND model_outputs ${PASTURE_ASSETS_DIR}/Animl/animal_${level}.json)
endforeach()
add_custom_command(
  OUTPUT ${model_outputs}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/templates/Animl/animal.json.in
          -DOUT=${PASTURE_ASSETS_DIR}/Animl -DATLAS=${PASTURE_ANIMAL_MODEL_ATLAS} -DCOUNT=${animal_levels}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/templates/make_models.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/templates/Animl/animal.json.in ${CMAKE_CURRENT_SOURCE_DIR}/templates/make_models.cmake
  COMMENT "Writing the ${animal_levels} animal models into ${PASTURE_ASSETS_DIR}/Animl"
  VERBATIM)

list(APPEND asset_outputs ${board_template_outputs} ${model_outputs})
