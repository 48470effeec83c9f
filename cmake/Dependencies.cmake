# Every third-party library comes from the system (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED)
pkg_check_modules(GMP REQUIRED IMPORTED_TARGET gmpxx gmp)
if(PASTURE_TESTS)
  find_package(GTest REQUIRED)
  # Properties checked over generated cases (the renderer's repaint tests).
  find_package(rapidcheck REQUIRED)
endif()
if(PASTURE_BENCH)
  find_package(benchmark REQUIRED)
endif()
# The renderer keeps changed rectangles in pixman regions.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
# Procedural art (artgen) draws with cairo.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# The engine's window, renderer, PNG images, fonts and sound.
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
# Line breaking of interface texts by the Unicode rules.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
# cpp-httplib: the local server, and the loopback servers of the network tests and benchmarks.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
