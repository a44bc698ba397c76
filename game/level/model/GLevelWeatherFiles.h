#pragma once

#include <vector>

#include "engine/core/OskelTypes.h"

namespace brasquel {

// What falls on a level: snow in the winter setting, rain everywhere else. The level's weather
// node reads these files; the asset checks read this table.
struct SLevelWeatherFiles {
    const char* configuration;  // the emitter settings, from the asset root
    const char* atlas;          // the particle picture
};

// The level configuration's SettingIndex of the winter levels.
constexpr oskel::s32 WinterSettingIndex = 4;

SLevelWeatherFiles getLevelWeatherFiles(oskel::s32 settingIndex);
// Every weather a level can have.
const std::vector<SLevelWeatherFiles>& getAllLevelWeatherFiles();

}  // namespace brasquel
