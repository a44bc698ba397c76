/*
 * Runs the start-up logos. Entering the scene loads the dictionary and sets the window caption
 * from it, falling back to DefaultTitle when the text is empty. Once the entry has finished, logos
 * are taken one at a time from the game's logos configuration. Each new image goes onto the
 * current sprite while the previous sprite takes over the old one, and both play a swap state so
 * the two cross-fade. After the list runs out, the last image fades for FadeOutTime and the scene
 * switches to NextSceneFile, retrying on each update until the switch works.
 */
#include "game/scenes/GLogosScene.h"

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/io/CTextDictionary.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GLogosConfiguration.h"
#include "game/config/GNodeTypeIds.h"
#include "game/config/IGameServices.h"
#include "game/scenes/GSceneSupport.h"

namespace brasquel {

using namespace oskel;

GLogosScene::GLogosScene(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : GBaseSceneNode(context, parent, manager) {}

BRASQUEL_DEFINE_NODE_CLASS(GLogosScene, GameNodeTypeLogosScene, GBaseSceneNode)

const SSceneContract& GLogosScene::contract() {
    // Built once, on the first call. Both sprites must be sprite nodes. The previous sprite needs
    // Swap, and the current one needs both Swap and Swap0, because showNextLogo plays them.
    static const SSceneContract contract = [] {
        const char* previous = scenes::contractPath({BodyNode, PreviousLogoNode});
        const char* current = scenes::contractPath({BodyNode, CurrentLogoNode});
        return SSceneContract{SceneFile,
                              scenes::contractClass(staticClassName()),
                              {{previous, NodeTypeSprite}, {current, NodeTypeSprite}},
                              {{"", {NavToState, NavFromState}},
                               {previous, {SwapState}},
                               {current, {SwapState, FirstSwapState}}}};
    }();
    return contract;
}

void GLogosScene::onLoaded() {
    GBaseSceneNode::onLoaded();
    BaseNode* body = findChildByName(BodyNode, 1);
    m_previousLogo = scenes::spriteChildOf(body, PreviousLogoNode);
    m_currentLogo = scenes::spriteChildOf(body, CurrentLogoNode);
}

bool GLogosScene::onSceneChangeStarted(CEvent* event) {
    GBaseSceneNode::onSceneChangeStarted(event);
    if (!entersThis(event, this)) return false;
    IGameServices* services = IGameServices::get();
    CTextDictionary* dictionary = services ? services->getTextDictionary() : nullptr;
    stringw caption;
    if (dictionary) {
        // A failed load is only logged: the text is still asked for, and an empty caption falls
        // back to DefaultTitle below.
        if (!dictionary->load(stringc(DictionaryFile)))
            CLogger::instance().logHint("Dictionary not loaded", DictionaryFile, LogWarning);
        caption = dictionary->getText(TitleKey);
    }
    if (caption.empty()) caption = DefaultTitle;
    if (services) services->setWindowCaption(caption);
    return true;
}

bool GLogosScene::onSceneChangeFinished(CEvent* event) {
    GBaseSceneNode::onSceneChangeFinished(event);
    if (!entersThis(event, this)) return false;
    showNextLogo();
    return true;
}

bool GLogosScene::logosLeft() const {
    IGameServices* services = IGameServices::get();
    GLogosConfiguration* logos = services ? services->getLogosConfiguration() : nullptr;
    return logos && !logos->getLogos().empty();
}

void GLogosScene::showNextLogo() {
    IGameServices* services = IGameServices::get();
    GLogosConfiguration* logos = services ? services->getLogosConfiguration() : nullptr;
    const s32 swap = scenes::stateId(SwapState);
    GLogoEntry logo;
    if (logos && logos->takeFirstLogo(logo)) {
        IContentManager* content = getContentManager();
        // An entry with an empty image path is not looked up, so the current sprite gets no
        // texture for the logo's time and a warning is logged.
        CResource* loaded = content && !logo.Image.empty()
                                ? content->getContentByPath(TypeCodeAtlasTexture, logo.Image, true)
                                : nullptr;
        auto* image = dynamic_cast<CAtlasTexture*>(loaded);
        if (!image)
            CLogger::instance().logHint("Logo image not loaded", logo.Image.c_str(), LogWarning);
        m_remainingTime = logo.Time;
        m_skippable = logo.Skippable;
        if (m_currentLogo) {
            // True whenever the current sprite shows nothing, which happens before the first logo
            // and also after a logo whose image failed to load; Swap0 is then played instead of
            // Swap.
            const bool first = m_currentLogo->getAtlasTexture() == nullptr;
            if (m_previousLogo) {
                m_previousLogo->playState(swap);
                // The previous sprite takes the image still on the current one before that image
                // is replaced, so the old logo fades out while the new one fades in.
                m_previousLogo->setAtlasTexture(m_currentLogo->getAtlasTexture());
            }
            m_currentLogo->playState(first ? scenes::stateId(FirstSwapState) : swap);
            m_currentLogo->setAtlasTexture(image);
        }
        if (loaded) loaded->drop();
        return;
    }
    // No logo left: the last one fades out.
    if (m_currentLogo) {
        if (m_previousLogo) {
            m_previousLogo->playState(swap);
            m_previousLogo->setAtlasTexture(m_currentLogo->getAtlasTexture());
        }
        m_currentLogo->setAtlasTexture(nullptr);
    }
    // From here on, the next expiry with no logos left leads to the switch rather than to another
    // logo.
    m_finished = true;
    m_remainingTime = FadeOutTime;
}

bool GLogosScene::onUpdate(u32 periodMs) {
    GBaseSceneNode::onUpdate(periodMs);
    // The count is signed: a logo ends on the first update that takes it below zero. Example: a
    // Time of 3000 with 16 ms periods leaves 8 after 187 updates and ends on the 188th, at -8.
    m_remainingTime -= static_cast<s32>(periodMs);
    if (m_remainingTime >= 0) return true;
    // This also covers the first expiry after the last logo, where showNextLogo starts the
    // fade-out.
    if (logosLeft() || !m_finished) {
        showNextLogo();
        return true;
    }
    // A preloader that cannot be loaded is tried again at the next update (logged once): the
    // player is never left on an empty screen without a word in the log. No box can tell the
    // player yet: the menus' templates are the preloader's to load.
    if (switchToSceneFile(NextSceneFile, false, transitionStates().NavFrom,
                          transitionStates().NavTo,
                          m_switchFailureLogged ? EFileFailure::Quiet : EFileFailure::Log))
        return false;
    // Only the first failure is logged; later retries stay quiet.
    m_switchFailureLogged = true;
    return true;
}

bool GLogosScene::routeToChildren(u32 mode, CEvent* event) {
    // The press is taken whether or not the logo is skippable.
    if (event && event->isKindOf(EventMouseLeftDown)) {
        skipLogo(event);
        return true;
    }
    return GBaseSceneNode::routeToChildren(mode, event);
}

bool GLogosScene::skipLogo(CEvent*) {
    // Cleared so that each logo can be cut short only once. A time of 0 ends the logo at the next
    // update with a nonzero period.
    if (m_skippable) {
        m_remainingTime = 0;
        m_skippable = false;
    }
    return true;
}

}  // namespace brasquel
