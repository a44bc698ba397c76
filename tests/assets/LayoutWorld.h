#pragma once

// The world of the layout lints: the game's real content on a windowless device (the campaign
// world), loaded once for all their tests, and what they share: scenes entered as the game
// enters them, the checks of a text against its box, and the problems' wording.

#include <functional>
#include <string>
#include <vector>

#include "tests/assets/ScreenLayout.h"
#include "tests/game/play/CampaignWorld.h"

namespace brasquel::test {

// The world, loaded before the first test.
CampaignWorld& layoutWorld();

// The faults a lint found: each is a fault of a node (what is wrong, with the widths) seen in a
// state of the game (where). A fault seen in several states is listed once, with the first
// state and how many there were.
class Problems {
public:
    void add(const std::string& where, const std::string& fault);
    bool empty() const { return m_faults.empty(); }
    size_t size() const { return m_faults.size(); }
    // Whether a fault names the text (its node path or label).
    bool mentions(const std::string& text) const;
    // One line per fault: "WHERE: FAULT" (with " (and in N more states)").
    std::string text() const;

private:
    struct SFault {
        std::string fault;
        std::string firstWhere;
        size_t states = 0;
    };
    std::vector<SFault> m_faults;
};

std::string narrowText(const oskel::stringw& text);

// How far a text's glyphs keep from the edge of the picture they stand on: its 2 px outline and
// a pixel of air.
inline constexpr oskel::f32 BackdropMargin = 3.0f;
// What a text's glyphs may reach beyond its own box (the 2 px dark outline of the outlined
// faces, and a glyph's overhang).
inline constexpr oskel::f32 BoxTolerance = 3.0f;
// The least contrast between a text without an outline and what it stands on (the contrast
// ratio of their relative luminances, as for large print in the web's accessibility rules).
inline constexpr oskel::f32 MinimumContrast = 3.0f;
// How much two things must share before one counts as lying over the other.
inline constexpr oskel::f32 OverlapTolerance = 1.0f;

// The scene files of the screens: the menus' and the mini-games' (from the asset root, sorted).
std::vector<std::string> screenFiles();
// The scene file entered on the menus' scene manager as the game enters it (the only scene
// there), its entry played to its end; none when it does not load or is left at once.
oskel::CRefPtr<oskel::SceneNode> enterScene(const std::string& file);
// Steps the clocks of the menus' scenes until none of them is in a transition (at most `ms` of
// game time, and at least one step).
void settle(oskel::u32 ms = 2000);

// What the text at item `index` stands on: the picture under it, unless it has left the panel it
// is laid out on (`panelOf`), which it then stands on; -1 for the screen's background.
int standsOn(const std::vector<SDrawn>& drawn, size_t index);
// The text's glyphs against its box, what clips it, the screen and the picture it stands on;
// every fault is a problem naming `where`, the node, the label (its text key or what the check
// put there) and the widths.
void checkTextFits(const std::vector<SDrawn>& drawn, size_t index, const std::string& where,
                   const std::string& label, Problems& problems);
// Nothing that stands on the same picture as the text is drawn over its glyphs.
void checkTextUncovered(const std::vector<SDrawn>& drawn, size_t index, const std::string& where,
                        const std::string& label, Problems& problems);
// Every text drawn now on the menus' scene manager (only those below one of `parts`, when any are
// given) against its box; with `covers`, also what is drawn over it.
void checkDrawnTexts(const std::string& where, const std::vector<const oskel::BaseNode*>& parts,
                     bool covers, Problems& problems);
// How far a text's glyphs keep inside the border of the box they are written in (a tooltip, the
// card over a lot, a framed line): a pixel of air beside the border, and one for the glyphs'
// antialiased edge.
inline constexpr oskel::f32 BorderMargin = 2.0f;
// Every text drawn now below `part` against the inner rectangle of the box `box` (its drawn
// pixels less `border` on every side): its glyphs keep BorderMargin inside that rectangle on all
// four sides. A box that draws nothing is a problem.
void checkTextsInsideBox(const std::string& where, const oskel::BaseNode* part,
                         const oskel::BaseNode* box, oskel::f32 border, Problems& problems);
bool isWithin(const oskel::BaseNode* node, const oskel::BaseNode* ancestor);
// Whether the node or one below it is a text, or a control.
bool holdsText(const oskel::BaseNode* node);
bool holdsControl(const oskel::BaseNode* node);
// The parts of a scene that its code shows later (hidden pop-ups, pages, markers) that hold what
// `wanted` asks for: each shown in turn (a page through its tab scene) with what it replaces
// hidden (its visible siblings it overlaps), and handed to `visit`. What the code shows
// together with it is the business of the checks that run the code.
void visitHiddenParts(oskel::BaseNode* node, bool (*wanted)(const oskel::BaseNode*),
                      const std::function<void(const oskel::BaseNode*)>& visit);
// Every screen entered in turn: `check` sees it as entered (no parts) and then each of its hidden
// parts that holds what `wanted` asks for; a screen that is not entered is a problem.
void checkEveryScreen(bool (*wanted)(const oskel::BaseNode*),
                      const std::function<void(const std::string& file,
                                               const std::vector<const oskel::BaseNode*>& parts)>&
                          check,
                      Problems& problems);
// A text's label: its text key (or the text itself) and, for a key, what it shows.
std::string textLabel(const oskel::TextNode& text);

}  // namespace brasquel::test
