// What the game's panels and menus read of the level and ask of the play screen, answered from
// fields a test sets: the one stub of each interface, mixed into a scene of the test's own kind.
#pragma once

#include "game/level/IGameLevelInfo.h"
#include "game/scenes/IGamePlayScreen.h"

namespace brasquel::test {

// A level as the panels read it.
class StubLevelInfo : public IGameLevelInfo {
public:
    bool hasLevelConfiguration() const override { return configured; }
    oskel::stringw getLevelName() const override { return name; }
    oskel::stringw getLevelDescription() const override { return description; }
    oskel::s32 getLevelTimeLimit() const override { return timeLimit; }
    oskel::s32 getLevelScore() const override { return score; }
    oskel::s32 getLevelExpertScore() const override { return expertScore; }
    oskel::s32 getLevelTime() const override { return time; }
    oskel::f32 getScoreGain() const override { return gain; }

    bool configured = true;
    oskel::stringw name;
    oskel::stringw description;
    oskel::s32 timeLimit = 300;
    oskel::s32 score = 0;
    oskel::s32 expertScore = 0;
    oskel::s32 time = 0;
    oskel::f32 gain = 0.0f;
};

// A play screen that takes every level and whose music is a flag; starting it counts.
class StubPlayScreenInfo : public IGamePlayScreen {
public:
    bool loadLevel(const oskel::stringc&, oskel::SceneNode*) override { return true; }
    oskel::stringc getRefusedRecords() const override { return oskel::stringc(); }
    bool isLevelMusicPlaying() const override { return musicPlaying; }
    void playLevelMusic() override {
        ++musicStarts;
        musicPlaying = true;
    }
    oskel::CNameId getLevelMusicCue() const override { return musicCue; }

    oskel::CNameId musicCue;
    bool musicPlaying = false;
    oskel::u32 musicStarts = 0;
};

}  // namespace brasquel::test
