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
