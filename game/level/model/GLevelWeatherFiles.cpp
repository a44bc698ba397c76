/*
 * Picks a level's weather files by its setting index: only the winter index gets snow, every other
 * value, negative ones included, gets rain; the full table lists rain first, then snow.
 */
#include "game/level/model/GLevelWeatherFiles.h"

namespace brasquel {

using namespace oskel;

namespace {

const SLevelWeatherFiles Snow = {"levels/common/Effects/Snow.xml", "particles/Snow.png"};
const SLevelWeatherFiles Rain = {"levels/common/Effects/Rain.xml", "particles/Rain.png"};

}  // namespace

SLevelWeatherFiles getLevelWeatherFiles(s32 settingIndex) {
    return settingIndex == WinterSettingIndex ? Snow : Rain;
}

const std::vector<SLevelWeatherFiles>& getAllLevelWeatherFiles() {
    static const std::vector<SLevelWeatherFiles> all = {Rain, Snow};
    return all;
}

}  // namespace brasquel
