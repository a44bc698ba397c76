/*
 * Prepares a level's weather particle node from the file pair of a setting index: it places the
 * node at the weather depth, disables it and names its configuration, then asks the content
 * manager, when there is one, for the atlas texture.
 */
#include "game/world/GLevelWeather.h"

#include "engine/content/IContentManager.h"
#include "engine/core/CRefPtr.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/world/GWeatherParticlesNode.h"

namespace brasquel {

using namespace oskel;

void setUpLevelWeather(GWeatherParticlesNode& node, s32 settingIndex, IContentManager* content) {
    const SLevelWeatherFiles files = getLevelWeatherFiles(settingIndex);
    node.setPosition(vector3df(0.0f, 0.0f, LevelWeatherDepth));
    node.setEnabled(false);
    node.setConfigurationFilename(files.configuration);
    if (!content) return;
    CRefPtr<CResource> atlas = CRefPtr<CResource>::fromRaw(
        content->getContentByPath(TypeCodeAtlasTexture, files.atlas, false));
    // A resource that is not an atlas texture, or no resource at all, sets a null texture.
    node.setAtlasTexture(dynamic_cast<CAtlasTexture*>(atlas.get()));
}

}  // namespace brasquel
