# The sound clips are synthesised by sfxgen into the runtime assets' Audio/ folder. The names are the
# audio table's resource paths; a clip added to sfxgen must be listed here too.
set(sound_clips click dialog merge merge_first release coin diamond buy card_reveal bgm)
set(sound_outputs)
foreach(clip ${sound_clips})
  list(APPEND sound_outputs ${PASTURE_ASSETS_DIR}/Audio/${clip}.wav)
endforeach()
add_custom_command(
  OUTPUT ${sound_outputs}
  COMMAND $<TARGET_FILE:sfxgen> --out ${PASTURE_ASSETS_DIR}/Audio
  DEPENDS sfxgen
  COMMENT "Synthesising the sound clips into ${PASTURE_ASSETS_DIR}/Audio"
  VERBATIM)
list(APPEND asset_outputs ${sound_outputs})

