#pragma once

#include "engine/core/CRefPtr.h"
#include "engine/scene/SceneContract.h"
#include "game/config/GNodeClass.h"
#include "game/scenes/GBaseSceneNode.h"

namespace brasquel {

// The sound group of the level's own sounds: stopped when the loading screen is entered, paused
// while the play screen is left.
constexpr oskel::s32 LevelSoundGroup = 2;

// The short screen between the map (or a comic, or the main menu) and play: given the name of a
// level folder, it loads the folder's level scene and then the play screen, one step per update
// while its bar fills, hands the level to the play screen and switches to it. A folder that
// holds a mini-game is prepared and entered directly. A step that fails goes back to the scene
// that opened this one.
class GLoadingLevelScene : public GBaseSceneNode {
public:
    static constexpr const char* SceneFile = "scenes/LoadingLevelScene.oscn";
    // The nodes the code binds below the root.
    static constexpr const char* BodyNode = "Scene";
    static constexpr const char* ProgressBackgroundNode = "ProgressBg";
    static constexpr const char* ProgressBarNode = "Progress";
    // The entry from the last page of a comic.
    static constexpr const char* FromComicState = "NavToComics3";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();
    static constexpr const char* LevelsFolder = "levels/";
    static constexpr const char* LevelSceneFile = "Level.oscn";
    static constexpr const char* GamePlayFile = "scenes/GamePlayScene.oscn";
    // The wait before loading starts, counted from the end of the entry.
    static constexpr oskel::u32 StartDelayMs = 500;
    // The dictionary text of the box that tells the player the level cannot be played.
    static constexpr const char* DamagedLevelText = "Damaged_LevelFiles";
    // The box's text when the level needs records that the tables every level shares refused,
    // with the records ("file (name)") as its parameter.
    static constexpr const char* RefusedRecordsText = "Damaged_LevelRecords";

    // The states of the loading machine.
    enum ELoadStep : oskel::s32 {
        LoadIdle = 0,
        LoadWait = 1,
        LoadLevel = 2,
        LoadIdentify = 3,
        LoadPlayScreen = 4,
        LoadStart = 5,
    };

    GLoadingLevelScene(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                       oskel::SceneManager* manager = nullptr);
    ~GLoadingLevelScene() override;

    BRASQUEL_NODE_CLASS()
    void onLoaded() override;

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    // One step of the loading machine after the base's time keeping; false when a step failed:
    // the player is told in a message box that the level's files are damaged (or, when the play
    // screen refused the level for records of the shared tables, which records), and the scene
    // goes back when the box is closed (at once when it cannot show).
    bool onUpdate(oskel::u32 periodMs) override;
    bool onMessageBoxResult(oskel::CEvent* event) override;
    // A step failed and the box that says so is open.
    bool isTellingFailure() const { return m_tellingFailure; }

    // The level folder's name below "levels/"; set by the scene that opens this one.
    const oskel::stringc& getLevelName() const { return m_levelName; }
    void setLevelName(const oskel::stringc& name) { m_levelName = name; }
    // "levels/<name>/".
    oskel::stringc getLevelFolder() const;

    oskel::s32 getLoadStep() const { return m_loadStep; }
    oskel::f32 getShownProgress() const { return m_shownProgress; }
    oskel::f32 getTargetProgress() const { return m_targetProgress; }
    oskel::BaseNode* getProgressBackground() const { return m_progressBg; }
    oskel::BaseNode* getProgressBar() const { return m_progressBar; }
    oskel::SceneNode* getLevelScene() const { return m_levelScene.get(); }
    oskel::SceneNode* getGamePlayScene() const { return m_gamePlayScene.get(); }

    // Moves the shown value towards the target and sizes the bar to it.
    void updateProgressBar();

private:
    bool loadLevelScene();
    bool identifyLevelScene(bool& switched);
    bool loadGamePlayScene();
    bool startLevel();
    bool goBackFromLoading();
    bool failLoading();

    oskel::stringc m_levelName;
    oskel::BaseNode* m_progressBg = nullptr;
    oskel::BaseNode* m_progressBar = nullptr;
    oskel::f32 m_shownProgress = 0.0f;
    oskel::f32 m_targetProgress = 0.0f;
    oskel::f32 m_progressStep = 100.0f;
    oskel::s32 m_loadStep = LoadIdle;
    oskel::CRefPtr<oskel::SceneNode> m_levelScene;
    oskel::CRefPtr<oskel::SceneNode> m_gamePlayScene;
    bool m_tellingFailure = false;
    // The records the play screen refused the level for, told by the box.
    oskel::stringc m_refusedRecords;
};

// The node as a loading scene when it is a kind of one, else none.
GLoadingLevelScene* asLoadingLevelScene(oskel::BaseNode* node);

}  // namespace brasquel
