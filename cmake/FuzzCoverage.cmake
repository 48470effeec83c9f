# Which sources each fuzzer drives: these get libFuzzer's coverage instrumentation, so the fuzzer sees
# into the code it feeds. One list per fuzz target (fuzz/NAME.cpp), by file, so moving or adding a
# folder never changes what is instrumented; fuzz/CMakeLists.txt refuses a fuzzer without a list.
# Not everything: clang 14 cannot assemble coroutines built with both the sanitizers and coverage
# instrumentation ("Cannot represent a difference across sections"), so no source with a routine
# belongs here.
set(PASTURE_FUZZ_COVERAGE_bigint_parse
    src/engine/math/BigInt.cpp
    src/framework/text/Culture.cpp
    src/framework/text/DateFormat.cpp
    src/framework/text/DotNetFormat.cpp
    src/framework/text/DotNetParse.cpp
    src/framework/text/NumberFormat.cpp
    src/framework/text/TimeSpan.cpp
    src/framework/text/UnitsFormat.cpp)
set(PASTURE_FUZZ_COVERAGE_gift_tables
    src/framework/config/CompositeFormat.cpp
    src/framework/config/ConfigMgr.cpp
    src/framework/config/RowMapper.cpp
    src/framework/config/TableCodec.cpp
    src/gift/config/GiftTables.cpp
    src/gift/remote/VersionList.cpp
    src/gift/store/GameGiftPrefs.cpp)
set(PASTURE_FUZZ_COVERAGE_host_messages
    src/host/parse/HostMessageParse.cpp
    src/game/flow/PlatformToGame.cpp)
set(PASTURE_FUZZ_COVERAGE_image_decode
    src/engine/image/codec/Picture.cpp)
set(PASTURE_FUZZ_COVERAGE_net_answers
    src/engine/crypto/Crypto.cpp
    src/net/webapi/parse/Answers.cpp)
set(PASTURE_FUZZ_COVERAGE_prefs_decrypt
    src/engine/crypto/Crypto.cpp
    src/engine/settings/Settings.cpp
    src/engine/store/CommitPoints.cpp
    src/engine/store/MemoryStore.cpp
    src/engine/store/PlayerStore.cpp
    src/engine/store/SqliteStore.cpp
    src/framework/store/CommonPrefsMgr.cpp)
# Everything in the server reads what a peer sends.
set(PASTURE_FUZZ_COVERAGE_server_requests
    src/engine/crypto/Crypto.cpp
    src/server/EmbeddedServer.cpp
    src/server/HttpFront.cpp
    src/server/LocalServer.cpp
    src/server/ReplayStore.cpp
    src/server/RequestText.cpp)
# The account and lottery services read what a peer sends, through the server's front and router.
set(PASTURE_FUZZ_COVERAGE_service_requests
    src/engine/crypto/Crypto.cpp
    src/server/AccountRoutes.cpp
    src/server/LocalServer.cpp
    src/server/LotteryRoutes.cpp
    src/server/ReplayStore.cpp
    src/server/ServiceDb.cpp)
set(PASTURE_FUZZ_COVERAGE_table_rows
    src/engine/settings/Settings.cpp
    src/framework/config/CompositeFormat.cpp
    src/framework/config/ConfigMgr.cpp
    src/framework/config/LevelTypeCfg.cpp
    src/framework/config/RowMapper.cpp
    src/framework/config/TableCodec.cpp)
set(PASTURE_FUZZ_COVERAGE_upk_unpack
    src/gift/packs/UPKFolder.cpp)

# Every listed file, as an absolute path, once.
set(PASTURE_FUZZ_INSTRUMENTED "")
get_cmake_property(pasture_vars VARIABLES)
foreach(var ${pasture_vars})
  if(var MATCHES "^PASTURE_FUZZ_COVERAGE_")
    foreach(file ${${var}})
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${file})
        message(FATAL_ERROR "${var} lists ${file}, which does not exist")
      endif()
      list(APPEND PASTURE_FUZZ_INSTRUMENTED ${PROJECT_SOURCE_DIR}/${file})
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES PASTURE_FUZZ_INSTRUMENTED)
