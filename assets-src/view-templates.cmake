# The view templates (templates/Common/UI, templates/UI and the interface prefabs in
# templates/Prefabs) go into the runtime assets unchanged. One
# stamp inside the assets folder stands for the whole copy, so another step may ship other templates
# into the same folders without two rules claiming one file.
file(GLOB_RECURSE view_templates LIST_DIRECTORIES false CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_SOURCE_DIR}/templates/Common/UI/*.json ${CMAKE_CURRENT_SOURCE_DIR}/templates/UI/*.json
     ${CMAKE_CURRENT_SOURCE_DIR}/templates/Prefabs/*.json)
if(view_templates)
  set(view_templates_stamp ${PASTURE_ASSETS_DIR}/UI/.view-templates.stamp)
  set(view_templates_copy)
  foreach(src ${view_templates})
    file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR}/templates ${src})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    list(APPEND view_templates_copy
         COMMAND ${CMAKE_COMMAND} -E make_directory ${PASTURE_ASSETS_DIR}/${rel_dir}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${src} ${PASTURE_ASSETS_DIR}/${rel})
  endforeach()
  add_custom_command(
    OUTPUT ${view_templates_stamp}
    ${view_templates_copy}
    COMMAND ${CMAKE_COMMAND} -E touch ${view_templates_stamp}
    DEPENDS ${view_templates}
    COMMENT "Shipping the view templates"
    VERBATIM)
  list(APPEND asset_outputs ${view_templates_stamp})
endif()
