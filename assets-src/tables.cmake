# The plain tables of assets-src/tables become the scrambled Data/ folder of the runtime assets,
# with the key of the settings file. Any change to a table or to the settings rebuilds them all.
file(GLOB table_sources LIST_DIRECTORIES false CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tables/*.json)
set(table_outputs)
foreach(table ${table_sources})
  get_filename_component(table_file ${table} NAME)
  list(APPEND table_outputs ${PASTURE_ASSETS_DIR}/Data/${table_file})
endforeach()

if(table_outputs)
  add_custom_command(
    OUTPUT ${table_outputs}
    COMMAND $<TARGET_FILE:tablepack> build --settings ${PASTURE_SETTINGS_FILE} --out ${PASTURE_ASSETS_DIR}/Data
            ${CMAKE_CURRENT_SOURCE_DIR}/tables
    DEPENDS tablepack ${table_sources} ${PASTURE_SETTINGS_FILE}
    COMMENT "Scrambling the tables into ${PASTURE_ASSETS_DIR}/Data"
    VERBATIM)
  list(APPEND asset_outputs ${table_outputs})
endif()
