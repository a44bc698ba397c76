#pragma once

#include "engine/scene/SceneContract.h"
#include "game/config/GNodeClass.h"
#include "game/config/GNodeTypeIds.h"
#include "game/scenes/GBaseSceneNode.h"

namespace oskel {
class ListNode;
class SpriteNode;
class TextNode;
}  // namespace oskel

namespace brasquel {

class GAchievementsProgress;

// The achievements screen: three tabs listing all twelve achievements, the earned ones and the
// ones still to earn (name, description, progress and icon each), and how many are earned. The
// lists are filled anew on every entry. The back button, Escape and Return go back.
class GAchievementsScene : public GBaseSceneNode {
public:
    // The line of an earned achievement in place of its progress.
    static constexpr const wchar_t* AlreadyEarnedText = L"%Achievements_AlreadyEarned%";
    static constexpr const char* SceneFile = "scenes/AchievementsScene.oscn";
    // The nodes the code binds below the root: the body with the tab scene, whose three pages
    // (all, earned, to earn) each hold a list and have a button, the earned count and the back
    // button; the tab scene shows a page with "Default".
    static constexpr const char* BodyNode = "Scene";
    static constexpr const char* TabSceneNode = "TabScene";
    static constexpr oskel::u32 TabCount = 3;
    static constexpr const char* TabPages[TabCount] = {"Tab1", "Tab2", "Tab3"};
    static constexpr const char* TabButtons[TabCount] = {"Tab1Button", "Tab2Button", "Tab3Button"};
    static constexpr const char* TabShownState = "Default";
    static constexpr const char* AchievementsListNode = "AchievementsList";
    static constexpr const char* EarnedTextNode = "EarnedText";
    static constexpr const char* BackButton = "BackButton";
    // The entry of the scene below on the way back: the list slides back in.
    static constexpr const char* BackEnterState = "NavBackToSlide";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();

    GAchievementsScene(const oskel::CCreationContext& context, oskel::BaseNode* parent = nullptr,
                       oskel::SceneManager* manager = nullptr);

    BRASQUEL_NODE_CLASS()
    void onLoaded() override;

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;
    bool onKeyUp(oskel::CEvent* event) override;

    void fillAllList();
    void fillEarnedList();
    void fillToEarnList();

    // The progress of an achievement as shown: counter "/" threshold, digits grouped by ",";
    // the money achievements show each number as a sum of money.
    static oskel::stringw progressText(const GAchievementsProgress& progress, oskel::u32 index);

    oskel::ListNode* getAllList() const { return m_allList; }
    oskel::ListNode* getEarnedList() const { return m_earnedList; }
    oskel::ListNode* getToEarnList() const { return m_toEarnList; }
    oskel::TextNode* getEarnedText() const { return m_earnedText; }

private:
    void goBackOneScene();

    oskel::ListNode* m_allList = nullptr;
    oskel::ListNode* m_earnedList = nullptr;
    oskel::ListNode* m_toEarnList = nullptr;
    oskel::TextNode* m_earnedText = nullptr;
};

// The pop-up announcing one newly earned achievement: its icon, its name and what it was earned
// for. "OkButton", Escape and Return close it.
class GAchievementUnlockedScene : public GBaseSceneNode {
public:
    static constexpr const char* SceneFile = "scenes/AchievementUnlockedScene.oscn";
    // The nodes the code binds below the root.
    static constexpr const char* BodyNode = "Scene";
    static constexpr const char* ImageNode = "AchImage";
    static constexpr const char* NameTextNode = "AchName";
    static constexpr const char* DescriptionTextNode = "AchDesc";
    static constexpr const char* OkButton = "OkButton";
    // What the code relies on in its scene file.
    static const oskel::SSceneContract& contract();

    GAchievementUnlockedScene(const oskel::CCreationContext& context,
                              oskel::BaseNode* parent = nullptr,
                              oskel::SceneManager* manager = nullptr);

    BRASQUEL_NODE_CLASS()
    void onLoaded() override;

    bool onSceneChangeStarted(oskel::CEvent* event) override;
    bool onNodePressed(oskel::CEvent* event) override;

    // Shows the icon, name and earned description of the achievement.
    void setAchievement(oskel::u32 index);

    oskel::SpriteNode* getImage() const { return m_image; }
    oskel::TextNode* getNameText() const { return m_name; }
    oskel::TextNode* getDescriptionText() const { return m_description; }

    // Shows the pop-up over the current scene for the achievement, as the shop and the play
    // screen do: loads the scene file through the owner's content, fills it, plays
    // "AchievementUnlocked" and switches to it keeping the owner visible. False when the file
    // does not load as this class or the switch is refused.
    static bool show(oskel::SceneNode* owner, oskel::u32 index);

private:
    oskel::SpriteNode* m_image = nullptr;
    oskel::TextNode* m_name = nullptr;
    oskel::TextNode* m_description = nullptr;
};

}  // namespace brasquel
