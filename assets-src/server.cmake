# The sample content folder of the local server (configurations, files, public pictures), copied as it
# is into the runtime assets: pasture-server and the game's embedded server serve it by default.
set(server_content_src ${CMAKE_CURRENT_SOURCE_DIR}/server-content)
file(GLOB_RECURSE server_content_files LIST_DIRECTORIES false CONFIGURE_DEPENDS ${server_content_src}/*)
foreach(source ${server_content_files})
  file(RELATIVE_PATH relative ${server_content_src} ${source})
  set(target_file ${PASTURE_ASSETS_DIR}/server-content/${relative})
  add_custom_command(
    OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${target_file}
    DEPENDS ${source}
    COMMENT "Shipping server content ${relative}"
    VERBATIM)
  list(APPEND asset_outputs ${target_file})
endforeach()
