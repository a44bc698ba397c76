# Test helpers the benchmarks use as well: defined here once and included by tests/ and bench/,
# so that a build with the tests off builds them the same way.
include_guard(GLOBAL)

# Writers of small zip and enciphered archives, shared by the tests, benchmarks and seed programs.
find_package(ZLIB REQUIRED)
add_library(oskel_io_test_writers STATIC ${PROJECT_SOURCE_DIR}/tests/io/ArchiveWriters.cpp)
target_include_directories(oskel_io_test_writers PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(oskel_io_test_writers PUBLIC ZLIB::ZLIB)

# The level loading and running that level_sim shares with the level benchmark and the level bot.
add_library(brasquel_level_sim_support STATIC ${PROJECT_SOURCE_DIR}/tests/game/level/LevelSimSupport.cpp
            ${PROJECT_SOURCE_DIR}/tests/game/level/LevelSimRun.cpp)
target_include_directories(brasquel_level_sim_support PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brasquel_level_sim_support PUBLIC brasquel_play brasquel_world brasquel_level
                      brasquel_config oskel_device)

# The walks' driver of brasquel_autoplay (walk files, the live tree, input through SDL's queue,
# shots); the frame benchmark drives the game to its scenes with it.
set(_autoplay ${PROJECT_SOURCE_DIR}/tests/game/autoplay)
add_library(brasquel_autoplay_driver STATIC
  ${_autoplay}/Walk.cpp ${_autoplay}/LiveTree.cpp ${_autoplay}/InputInjector.cpp
  ${_autoplay}/ShotChecks.cpp ${_autoplay}/WalkRunner.cpp ${_autoplay}/ProfileWriter.cpp
  ${_autoplay}/MiniGamePlayer.cpp ${_autoplay}/WalkTutorial.cpp ${_autoplay}/Playthrough.cpp
  ${_autoplay}/RandomPlay.cpp ${_autoplay}/RandomRunner.cpp)
target_include_directories(brasquel_autoplay_driver PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(brasquel_autoplay_driver PUBLIC brasquel_app SDL2::SDL2)
