#pragma once

#include <vector>

#include "game/play/parts/GPlayPart.h"

namespace brasquel {

class GAchievementsProgress;

// The level's end: the score, the player's progress and the level achievements recorded once,
// the queue of achievement pop-ups (with the money achievements), and the level-completed scene.
class GPlayEnd : public GPlayPart {
public:
    using GPlayPart::GPlayPart;

    // Ends the level once: stops its clock for good and its sounds, scores it, records the
    // player's progress and the level achievements, then shows the first queued achievement or
    // the level-completed scene.
    // A forced end scores the plain score whatever the time. Later calls change nothing. True.
    bool completeLevel(bool forced);
    // Shows the pop-up of the first queued achievement; entries whose pop-up cannot be loaded
    // are dropped. True when a pop-up was switched to.
    bool showNextAchievement();
    // Feeds the level's money (rounded) to the money achievements, then shows the next queued
    // achievement; the result of that.
    bool checkMoneyAchievements();
    // Shows the level-completed scene for the level; true when it was switched to. A scene file
    // that does not load (damaged, or lacking its way on to the map) is told to the player once
    // a level end, in a box over the play screen, which stays: its menu leads on.
    bool showLevelCompleted();
    // Queues the pop-up of the achievement.
    void queueAchievement(oskel::s32 index) { m_achievementQueue.push_back(index); }
    const std::vector<oskel::s32>& getAchievementQueue() const { return m_achievementQueue; }
    bool isLevelCompleted() const { return m_levelCompleted; }
    // The level is ready to end but has not been ended.
    bool owesLevelEnd() const;
    // The developer's end of the level, which opens the results whatever the goals.
    void setForcedEnd() { m_forcedEnd = true; }
    bool isForcedEnd() const { return m_forcedEnd; }
    // A new level starts without an end.
    void resetLevelEnd();

    // The player's progress could not be written at the level's end: the box that says so is
    // open, and the pop-ups and the results wait for it. What was not written stays in the
    // profile and goes with the next save.
    bool isTellingSaveFailure() const { return m_tellingSaveFailure; }
    // The box is closed: the pop-ups and the results follow.
    void continueAfterSaveFailure();

private:
    GAchievementsProgress* achievements() const;

    std::vector<oskel::s32> m_achievementQueue;
    bool m_forcedEnd = false;
    // The level has been completed (scored and recorded).
    bool m_levelCompleted = false;
    // The player's best score of the level before its end (0: never completed, or no profile).
    oskel::s32 m_bestBefore = 0;
    bool m_tellingSaveFailure = false;
    // The results that could not open have been told of at this level's end.
    bool m_toldResultsMissing = false;
};

}  // namespace brasquel
