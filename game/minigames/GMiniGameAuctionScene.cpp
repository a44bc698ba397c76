/*
 * Runs the auction mini-game. onLoaded binds the zones, the countdown, the dial and the score, and
 * each visit startVisit resets the score, the turn count and the dial and deals the first turn.
 * dealTurn picks three different values, the highest of them correct, and places them at random;
 * showZoneValue loads each banknote's normal and hovered pictures and puts them into the sprite's
 * visual states. A press on a zone scores PointsPerTurn with flying text when it picks the
 * highest, and then a new turn is dealt. While the game is playing, onUpdate adds game time, turns
 * the dial and finishes the game once the limit has passed.
 */
#include "game/minigames/GMiniGameAuctionScene.h"

#include "engine/content/IContentManager.h"
#include "engine/core/CRandom.h"
#include "engine/core/ICursorControl.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "engine/scene/animation/SetProps.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/FileValues.h"
#include "game/config/GListTexts.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/GSoundCueIds.h"
#include "game/level/GEllipseSectorNode.h"
#include "game/scenes/GSceneSupport.h"
#include "game/world/GPathMovers.h"

namespace brasquel {

using namespace oskel;

namespace {

// The banknote picture of the value, normal or under the cursor; none when it does not load.
CRefPtr<CAtlasTexture> loadBanknote(IContentManager* content, s32 value, bool hovered) {
    if (!content) return nullptr;
    CResource* loaded = content->getContentByPath(
        TypeCodeAtlasTexture, GMiniGameAuctionScene::banknotePath(value, hovered), true);
    if (!loaded) return nullptr;
    // The resource arrives with a reference owned here: one of another type is dropped, and an
    // atlas texture hands its reference to the pointer without adding another.
    if (loaded->getTypeCode() != TypeCodeAtlasTexture) {
        loaded->drop();
        return nullptr;
    }
    return CRefPtr<CAtlasTexture>::fromRaw(static_cast<CAtlasTexture*>(loaded));
}

// The state's first animation, when it sets properties, shows the picture from now on.
void setStatePicture(BaseNode* sprite, const char* state, CAtlasTexture* texture) {
    // Only a state whose first animation sets properties is changed; in any other case the state's
    // picture stays as it was.
    Animator* animator = sprite->findState(nameIdOf(state));
    if (!animator || animator->getAnimationCount() == 0) return;
    animation::Base* first = animator->getAnimation(0);
    if (!first || first->getTypeId() != animation::AnimationTypeSetProps) return;
    CPropertySet* properties = static_cast<animation::SetProps*>(first)->getProperties();
    if (!properties) return;
    // The texture is put into a property set of its own to become a property, which then replaces
    // the state's "AtlasTexture".
    auto holder = makeRef<CPropertySet>();
    holder->addAtlasTexture("AtlasTexture", texture);
    properties->setProperty("AtlasTexture", holder->getProperty("AtlasTexture"));
}

}  // namespace

GMiniGameAuctionScene::GMiniGameAuctionScene(const CCreationContext& context, BaseNode* parent,
                                             SceneManager* manager)
    : GMiniGameScene(context, parent, manager) {
    setUpdatePeriod(GameUpdatePeriod);
}

GMiniGameAuctionScene::~GMiniGameAuctionScene() = default;

BRASQUEL_DEFINE_NODE_CLASS(GMiniGameAuctionScene, GameNodeTypeMiniGameAuctionScene, GMiniGameScene)

SSceneContract GMiniGameAuctionScene::sceneContract() {
    SSceneContract contract = GMiniGameScene::sceneContract();
    contract.rootClass = scenes::contractClass(staticClassName());
    // One control and its banknote sprite per zone, followed by the countdown, the dial's arrow
    // and sector, and the score.
    for (u32 i = 0; i < ZoneCount; ++i)
        contract.nodes.insert(contract.nodes.end(), {{ZonePaths[i], NodeTypeControl},
                                                     {ZoneBanknotePaths[i], NodeTypeSprite}});
    contract.nodes.insert(contract.nodes.end(), {{TimeLeftPath, NodeTypeText},
                                                 {LongArrowPath, NodeTypeBase},
                                                 {EllipsePath, GameNodeTypeEllipseSectorNode},
                                                 {ScoreTextPath, NodeTypeText}});
    return contract;
}

stringc GMiniGameAuctionScene::banknotePath(s32 value, bool hovered) {
    stringc path(MoneyFolder);
    // For 4 under the cursor this gives "levels/minigame_auction/Money/4over.png", and for 4
    // normal ".../4.png".
    path += decimalText(value);
    if (hovered) path += "over";
    path += ".png";
    return path;
}

void GMiniGameAuctionScene::onLoaded() {
    GMiniGameScene::onLoaded();
    for (u32 i = 0; i < ZoneCount; ++i) m_zones[i] = controlAt(ZonePaths[i]);
    m_timeLeft = textAt(TimeLeftPath);
    m_longArrow = nodeAt(LongArrowPath);
    BaseNode* ellipse = nodeAt(EllipsePath);
    m_ellipse = ellipse && ellipse->isKindOf(GameNodeTypeEllipseSectorNode)
                    ? static_cast<GEllipseSectorNode*>(ellipse)
                    : nullptr;
    m_scoreText = textAt(ScoreTextPath);
}

void GMiniGameAuctionScene::readCustomConfig(CXmlReader* reader) {
    if (reader->getNodeName() == stringw(L"Sequence")) readSequence(reader);
}

void GMiniGameAuctionScene::readSequence(CXmlReader* reader) {
    // Emptied first, so a second "Sequence" element replaces the first one and an empty element
    // leaves the sequence empty.
    m_sequence.clear();
    if (reader->isEmptyElement()) return;
    const config::FileValues values(reader);
    while (reader->read()) {
        const EXmlNodeType type = reader->getNodeType();
        if (type == XmlNodeElementEnd && reader->getNodeName() == stringw(L"Sequence")) break;
        // Reading stops at the element's end; only "S" children make steps, and intAttribute is
        // given 2 for M and 1 for D to fall back on.
        if (type != XmlNodeElement || reader->getNodeName() != stringw(L"S")) continue;
        STurnStep step;
        step.M = values.intAttribute(reader, L"M", config::CountBounds, 2);
        step.D = values.intAttribute(reader, L"D", config::CountBounds, 1);
        m_sequence.push_back(step);
    }
}

void GMiniGameAuctionScene::startVisit() {
    // m_values is not reset, so the first deal of a visit still avoids repeating the last turn's
    // order.
    m_correctValue = 0;
    m_turnsDone = 0;
    setScore(0);
    m_pointsPerTurn = PointsPerTurn;
    m_dialAngle = 0.0f;
    scenes::setText(
        m_timeLeft,
        formatMinutesSeconds(static_cast<u32>(getMaxLevelTime() > 0 ? getMaxLevelTime() : 0)));
    if (m_longArrow) {
        m_longArrow->setRotation(vector3df(0.0f, 0.0f, 0.0f));
        m_longArrow->markTransformDirty();
    }
    if (m_ellipse) m_ellipse->Angle1 = 0;
    showScore();
    dealTurn();
}

void GMiniGameAuctionScene::dealTurn() {
    CRandom& random = CRandom::instance();
    // The middle value depends on the turn: 2 for turns 0 to 2, so the first three turns always
    // deal 1, 2 and 3; nextInt(3, 5) for turns 3 to 5; nextInt(2, 6) after that.
    s32 middle = 2;
    if (m_turnsDone >= 6)
        middle = random.nextInt(2, 6);
    else if (m_turnsDone >= 3)
        middle = random.nextInt(3, 5);
    s32 low = middle - 1;
    const s32 high = middle + 1;
    // With a middle of 5 the low value is 4 less a draw of nextInt(0, 2): a draw of 1 deals 3, 5
    // and 6. Every case keeps low below middle below high.
    if (middle == 5) low = 4 - random.nextInt(0, 2);

    s32 list[ZoneCount] = {low, middle, high};
    // Each step moves every value one place left, so {1, 2, 3} becomes {2, 3, 1}; the number of
    // places counts modulo three.
    auto rotateLeft = [&list](u32 places) {
        for (u32 i = 0; i < places % ZoneCount; ++i) {
            const s32 first = list[0];
            list[0] = list[1];
            list[1] = list[2];
            list[2] = first;
        }
    };
    rotateLeft(random.nextTwister() % ZoneCount);
    // The three values differ, so one more rotation always changes an order equal to the last
    // turn's, and the loop ends after at most one step.
    while (list[0] == m_values[0] && list[1] == m_values[1] && list[2] == m_values[2])
        rotateLeft(1);

    // The correct pick is the highest of the three, whichever zone it lands in.
    m_correctValue = high;
    for (u32 i = 0; i < ZoneCount; ++i) m_values[i] = list[i];
    for (u32 i = 0; i < ZoneCount; ++i) showZoneValue(m_zones[i], m_values[i]);
}

void GMiniGameAuctionScene::showZoneValue(ControlNode* zone, s32 value) {
    // Each zone's banknote is found under that zone by the leaf of the first zone's banknote path,
    // the same leaf for all three.
    BaseNode* obj = scenes::childOf(zone, leafOf(ZoneBanknotePaths[0]));
    if (!obj || !obj->isKindOf(NodeTypeSprite)) return;
    auto* sprite = static_cast<SpriteNode*>(obj);
    IContentManager* content = getContentManager();
    CRefPtr<CAtlasTexture> normal = loadBanknote(content, value, false);
    CRefPtr<CAtlasTexture> hovered = loadBanknote(content, value, true);
    // Each deal mirrors the sprite at random, half the time, by the low bit of next().
    sprite->setFlipX(CRandom::instance().next() % 2 == 0);
    // The picture shown now follows the zone's hover. The states then carry the pictures, so a
    // later hover, leave or press shows the matching one, with the hovered picture only for
    // NormalHover.
    sprite->setAtlasTexture(zone->isHovered() ? hovered.get() : normal.get());
    setStatePicture(sprite, "Normal", normal.get());
    setStatePicture(sprite, "NormalHover", hovered.get());
    setStatePicture(sprite, "Pressed", normal.get());
}

void GMiniGameAuctionScene::showTime() {
    const u32 limit = static_cast<u32>(getMaxLevelTime() > 0 ? getMaxLevelTime() : 0);
    const u32 elapsed = getGameTime();
    scenes::setText(m_timeLeft, formatMinutesSeconds(limit > elapsed ? limit - elapsed : 0));
    // Without a time limit the dial stands full: the game ends at this update.
    m_dialAngle =
        limit > 0
            ? static_cast<f32>(static_cast<double>(elapsed) * 360.0 / static_cast<double>(limit))
            : 360.0f;
    if (m_longArrow) {
        m_longArrow->setRotation(vector3df(0.0f, 0.0f, m_dialAngle));
        m_longArrow->markTransformDirty();
    }
    // The sector takes the angle cut to whole degrees, so 90.7 gives 90.
    if (m_ellipse) m_ellipse->Angle1 = static_cast<s32>(m_dialAngle);
}

void GMiniGameAuctionScene::showScore() {
    scenes::setText(m_scoreText, groupDigits(getScore(), L','));
}

bool GMiniGameAuctionScene::onUpdate(u32 periodMs) {
    static_cast<void>(GMiniGameScene::onUpdate(periodMs));
    // Outside the playing phase time stands still, and nothing here ends the game.
    if (getPhase() != MiniGamePhase::Playing) return true;
    addGameTime(periodMs);
    showTime();
    const u32 limit = static_cast<u32>(getMaxLevelTime() > 0 ? getMaxLevelTime() : 0);
    // The game ends only once the time has gone strictly past the limit; with no limit that is the
    // first playing update that adds any time.
    if (getGameTime() > limit) finish();
    return true;
}

void GMiniGameAuctionScene::sendFlyingPoints() {
    SceneManager* manager = getSceneManager();
    TemplateCollectionNode* templates = manager ? manager->getTemplateCollection() : nullptr;
    // The flying text is cloned from the collection's text-trail template; without that template
    // or the game node no points fly, though the score still counts.
    BaseNode* trail = templates ? templates->findNamedTemplate(nameIdOf(FlyingPointsTemplate),
                                                               GameNodeTypeTextTrailNode)
                                : nullptr;
    BaseNode* game = nodeAt(GamePath);
    if (!trail || !game) return;

    ISceneHost* host = manager->getHost();
    ICursorControl* cursor = host ? host->getCursorControl() : nullptr;
    vector3df point(0.0f, 0.0f, 0.0f);
    // Without a cursor control the text starts at the window's origin.
    if (cursor) {
        const vector2di position = cursor->getPosition();
        point = vector3df(static_cast<f32>(position.X), static_cast<f32>(position.Y), 0.0f);
    }
    // The cursor stands in window coordinates; the scene's transform holds the screen's fit.
    matrix4 inverse;
    // A transform with no inverse leaves the point in window coordinates.
    if (getAbsoluteTransform().getInverse(inverse)) inverse.transformVect(point);

    BaseNode* clone = trail->clone(game, manager);
    if (!clone) return;
    auto* flying = static_cast<GTextTrailNode*>(clone);
    flying->Velocity = FlyingTextVelocity;
    flying->setVisible(true);
    // The text flies from the cursor to the score's place and shows the points that one right pick
    // gives.
    flying->start({vector2df(point.X, point.Y), vector2df(ScoreTargetX, ScoreTargetY)}, -1, false,
                  false);
    flying->setText(widenLatin1(decimalText(m_pointsPerTurn)));
}

bool GMiniGameAuctionScene::onNodePressed(CEvent* event) {
    // The base handles the press first, and if it does, that wins.
    if (GMiniGameScene::onNodePressed(event)) return true;
    BaseNode* node = scenes::eventNode(event);
    s32 picked = -1;
    // The pressed node is matched against the three zones; any other node leaves picked at -1.
    for (u32 i = 0; i < ZoneCount; ++i)
        if (node && node == m_zones[i]) picked = static_cast<s32>(i);
    // A press while the game takes no play clicks, a press on no zone, or a press after the finish
    // changes nothing.
    if (!takesPlayClick() || picked < 0 || isFinished()) return false;
    if (m_values[picked] == m_correctValue) {
        scenes::playCue(GSoundCueIds::get().ObjFound);
        sendFlyingPoints();
        setScore(getScore() + m_pointsPerTurn);
        showScore();
    } else {
        scenes::playCue(GSoundCueIds::get().ButtonMissed);
    }
    // Right or wrong, the turn counts and a new one is dealt at once; the count moves the middle
    // value's range in dealTurn.
    ++m_turnsDone;
    dealTurn();
    return false;
}

}  // namespace brasquel
