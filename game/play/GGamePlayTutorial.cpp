/*
 * Builds the play screen's tutorial from the level folder's step file and handles its skip button.
 * setUpTutorial first stops any running tutorial. It then reads the active profile to decide
 * whether tutorial steps, tips or both are on, loads the file into a GTutorialController and turns
 * off whichever half the profile declines. Finally it puts the controller before the handlers of
 * the screen, the level, the actions tab scene and every lot, so that it sees their events first.
 * pressSkipTutorial turns off the current step's kind in both the controller and the profile, and
 * sends a paused level a tutorial flag of 0.
 */
#include <string>

#include "engine/core/CLogger.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/TabSceneNode.h"
#include "engine/profiles/CProfileManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/config/GProfileKeys.h"
#include "game/config/IGameServices.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GGameEvents.h"
#include "game/level/GGameLevelScene.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/tutorial/GTutorialController.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

GTutorialController* GGamePlayScene::getTutorialController() const {
    // Null both when no tutorial runs and when m_tutorial holds another kind of ITutorial.
    return dynamic_cast<GTutorialController*>(m_tutorial.get());
}

void GGamePlayScene::setUpTutorial(const stringc& folder) {
    // A level loaded again starts with a tutorial of its own.
    stopTutorial();
    IGameServices* services = IGameServices::get();
    CProfile* profile = scenes::activeProfile();
    if (!services || !profile || !m_levelScene) return;
    // Steps need the profile's switch and either developer keys or a tutorial level below the
    // level index. For example, tutorial level 2 with level index 3 shows them, while index 2 does
    // not.
    const bool showTutorial =
        profile->getBool(ProfileKeyShowTutorialOn) &&
        (services->developerKeysEnabled() ||
         profile->getInt(ProfileKeyShowTutorialLevel) < profile->getInt(ProfileKeyLevelIndex));
    const bool showTips = profile->getBool(ProfileKeyShowTipsOn);
    // With both off, no file is opened and m_tutorial stays empty after stopTutorial.
    if (!showTutorial && !showTips) return;
    CFileSystem* files = services->getFileSystem();
    CXmlReader* reader = files ? files->createXmlReader(folder + stringc(TutorialFile)) : nullptr;
    // A missing file system or step file leaves the level without a tutorial, with no log line.
    if (!reader) return;

    SceneManager* menus = services->getSceneManager();
    auto controller = CRefPtr<GTutorialController>::fromRaw(new GTutorialController(
        m_internalScene, menus ? menus->getTemplateCollection() : nullptr, getContentManager()));
    // A file cut short still runs the steps read so far; it is named in the log.
    if (!controller->load(reader, m_levelScene.get())) {
        const std::string path = std::string((folder + stringc(TutorialFile)).c_str());
        CLogger::instance().logHint("Tutorial not read whole, the steps read before are kept",
                                    path.c_str(), LogError);
    }
    // The reader is let go once load returns, whether or not the file was read whole.
    reader->drop();
    if (!showTutorial) controller->disableTutorialSteps();
    if (!showTips) controller->disableTips();
    m_tutorial = controller;

    // Only the lots the level holds at this call get the controller before their own handlers.
    addPreReceiver(controller.get());
    m_levelScene->addPreReceiver(controller.get());
    if (m_actionsTabScene) m_actionsTabScene->addPreReceiver(controller.get());
    for (const CRefPtr<GBuildingNode>& building : m_levelScene->getBuildings())
        building->addPreReceiver(controller.get());
}

bool GGamePlayScene::pressSkipTutorial(s32 name) {
    static const CNameId SkipTutorialButton(playnames::SkipTutorialButton);
    if (name != SkipTutorialButton.getId()) return false;
    GTutorialController* controller = getTutorialController();
    // The press is still taken when no tutorial runs.
    if (!controller) return true;
    CProfile* profile = scenes::activeProfile();
    // Only the kind of the current step is turned off; the other keeps its profile setting.
    if (controller->isCurrentStepTip()) {
        controller->disableTips();
        if (profile) profile->setBool(ProfileKeyShowTipsOn, false);
    } else {
        controller->disableTutorialSteps();
        if (profile) profile->setBool(ProfileKeyShowTutorialOn, false);
    }
    // A profile that cannot be written keeps the choice for this run only.
    if (profile) static_cast<void>(profile->save());
    // A paused level is sent a tutorial flag of 0, held by a local reference during dispatch; when
    // the level does not take it, it goes up to the parents.
    if (m_levelScene && m_levelScene->isPaused()) {
        CRefPtr<GGameLevelScene> level = m_levelScene;
        auto resume = makeEvent<GEventTutorialFlag>(u8(0));
        if (!level->onEvent(resume.get()))
            level->routeToParent(DispatchSelfThenParents, resume.get());
    }
    return true;
}

}  // namespace brasquel
