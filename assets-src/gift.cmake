# The gift module's sample content for the local server: its eleven tables under the configuration
# names the version list gives, the nine sample games' icons, and their picture packs drawn by
# giftart and packed by upkpack. The same tables ship scrambled in Data/ (tables.cmake) for runs that
# cannot reach a server.
set(gift_tables
    GameListCfg:gift_game_list GameGoodsCfg:gift_game_goods GameSkinCfg:gift_game_skin
    GameChipStageCfg:gift_chip_stage GameChipItemCfg:gift_chip_item GameChipNumCfg:gift_chip_num
    GameChipRewardCfg:gift_chip_reward GameChipOrderCfg:gift_chip_order GameSystemCfg:gift_system
    GameAssetsCfg:gift_assets GameLanguageCfg:gift_language)
foreach(pair ${gift_tables})
  string(REPLACE ":" ";" parts ${pair})
  list(GET parts 0 table)
  list(GET parts 1 config)
  set(target_file ${PASTURE_ASSETS_DIR}/server-content/configs/${config}.json)
  add_custom_command(
    OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/tables/${table}.json ${target_file}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tables/${table}.json
    COMMENT "Shipping gift table ${table} as server configuration ${config}"
    VERBATIM)
  list(APPEND asset_outputs ${target_file})
endforeach()

set(gift_art_dir ${CMAKE_BINARY_DIR}/giftart)
set(gift_files_dir ${PASTURE_ASSETS_DIR}/server-content/files)
set(gift_outputs)
set(gift_commands)
foreach(g RANGE 1 9)
  list(APPEND gift_outputs ${gift_files_dir}/gift_pack_${g} ${gift_files_dir}/gift_icon_${g}.png)
  list(APPEND gift_commands
       COMMAND $<TARGET_FILE:upkpack> build ${gift_files_dir}/gift_pack_${g} ${gift_art_dir}/gift_pack_${g}
       COMMAND ${CMAKE_COMMAND} -E copy ${gift_art_dir}/gift_icon_${g}.png ${gift_files_dir}/gift_icon_${g}.png)
endforeach()
add_custom_command(
  OUTPUT ${gift_outputs}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${gift_art_dir}
  COMMAND $<TARGET_FILE:giftart> --out ${gift_art_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${gift_files_dir}
  ${gift_commands}
  DEPENDS giftart upkpack
  COMMENT "Drawing and packing the sample partner games' pictures"
  VERBATIM)
list(APPEND asset_outputs ${gift_outputs})
