#pragma once

// The context of the play screen's parts in their own tests: it hands in what a test sets (the
// level, the services' sounds, texts and content, the pages) and records every request a part
// makes of the rest of the screen and of the info part, in order, as a line ("showPage 5"). With
// it, the parts' world: the running level of the panel tests handed in through a fake context, with the panel
// screen's pages and a fresh game menu node for a part to bind.

#include <string>
#include <vector>

#include "engine/core/CRefPtr.h"
#include "engine/scene/SceneNode.h"
#include "game/config/IGameServices.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/parts/IPlayContext.h"
#include "game/play/parts/IPlayInfo.h"
#include "tests/game/play/PlayWorld.h"

namespace brasquel::test {

class FakePlayContext : public IPlayContext, public IPlayInfo {
public:
    GGameLevelScene* levelScene() const override { return level; }
    IGameServices* gameServices() const override { return services; }
    oskel::CSoundGroupManager* sounds() const override {
        return services ? services->getSoundGroupManager() : nullptr;
    }
    oskel::CTextDictionary* texts() const override {
        return services ? services->getTextDictionary() : nullptr;
    }
    oskel::IContentManager* content() const override { return contentManager; }
    ITutorial* tutorial() const override { return nullptr; }
    oskel::BaseNode* page(oskel::s32 tab) const override {
        return tab >= 0 && tab < static_cast<oskel::s32>(playnames::TabCount) ? pages[tab]
                                                                                   : nullptr;
    }

    oskel::CRefPtr<oskel::SceneNode> loadScene(const char* path, oskel::s32) override {
        record(std::string("loadScene ") + path);
        return scene;
    }
    bool tellPlayer(const oskel::stringw&) override {
        record("tellPlayer");
        return true;
    }
    bool switchToScene(oskel::SceneNode*) override {
        record("switchToScene");
        return true;
    }
    void stopLevelMusic() override { record("stopLevelMusic"); }
    void closeObjectiveHint() override { record("closeObjectiveHint"); }
    void closePointerPopups() override { record("closePointerPopups"); }
    void showPage(oskel::s32 tab) override { record("showPage " + std::to_string(tab)); }
    void reselectBuilding(GBuildingNode*) override { record("reselectBuilding"); }
    void refreshBuildingTab() override { record("refreshBuildingTab"); }
    bool checkMoneyAchievements() override {
        record("checkMoneyAchievements");
        return false;
    }
    // ---- The info part's answers ----
    void hidePopup(EPopup popup) override { record("hidePopup " + std::to_string(popup)); }
    void clearBuildPreview() override { record("clearBuildPreview"); }
    void hoverBuildEntry(oskel::ListNode*, oskel::s32 kind, GBuildingConfig* type,
                         oskel::s32 item) override {
        record("hoverBuildEntry " + std::to_string(kind) + " " + std::to_string(item) +
               (type ? " type" : " none"));
    }
    void fillBuildingInfo(oskel::BaseNode*, const GBuildingConfig*, GBuildingNode*, bool) override {
        record("fillBuildingInfo");
    }
    void getProcessTexts(const GBuildingNode*, oskel::stringw&, oskel::stringw&) const override {
        requests.push_back("getProcessTexts");
    }
    void updatePageHint(oskel::s32 tab, oskel::BaseNode* control) override {
        record("updatePageHint " + std::to_string(tab) + (control ? " control" : " none"));
    }
    void updateBuildTabHint(oskel::s32 kind, oskel::BaseNode*, GBuildingConfig*,
                            GBuildingNode*) override {
        record("updateBuildTabHint " + std::to_string(kind));
    }

    // Whether a request of that line was made.
    bool asked(const std::string& line) const {
        for (const std::string& made : requests)
            if (made == line) return true;
        return false;
    }

    GGameLevelScene* level = nullptr;
    IGameServices* services = nullptr;
    oskel::IContentManager* contentManager = nullptr;
    oskel::BaseNode* pages[playnames::TabCount] = {};
    // What loadScene answers.
    oskel::CRefPtr<oskel::SceneNode> scene;
    mutable std::vector<std::string> requests;

private:
    void record(const std::string& line) { requests.push_back(line); }
};

// The running level of the panel tests, handed in through a fake context.
struct PartsWorld : PanelsWorld {
    PartsWorld() {
        fake.services = &services;
        fake.contentManager = content.get();
        for (u32 i = 0; i < playnames::TabCount; ++i) fake.pages[i] = play->m_tabs[i];
        menu = base(screen.get(), "GameMenu");
    }
    // The level of the lots started and handed to the context.
    void run(const std::string& lots) {
        startWith(lots);
        fake.level = level.get();
    }

    FakePlayContext fake;
    BaseNode* menu = nullptr;
};

}  // namespace brasquel::test
