/*
 * Builds the shared fixture for the lot tests. The constructor wires the services, sound cues and
 * node classes, writes the pictures, builds the named templates and reads the building catalogue.
 * A test then builds lot elements with lot, passes them to loadLevel, calls start, and moves time
 * with run. The level sits under screen, and each top-level template is held both by the template
 * store and by kept. statesOf filters the inherited log lines that recordStates asks to be
 * written, so a node must be recorded before the states a test wants to see.
 */
#pragma once

// The world of the lot and level scene tests: a windowless device whose scene manager holds
// templates built here (a look per building type and every part a lot makes), a level scene read
// from a scene file text with its "Buildings", a stand-in for the play screen whose clock moves
// in 20 ms steps only when a test steps it, game services whose sound groups record every cue
// started, and a catalogue of building types.

#include <string>
#include <vector>

#include "engine/nodes/EngineNodes.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneFile.h"
#include "engine/video/render2d/CAtlasTexture.h"
#include "game/config/GNodeTypeIds.h"
#include "game/level/GBuildingNode.h"
#include "game/level/model/GBuildingsConfiguration.h"
#include "game/level/GEllipseSectorNode.h"
#include "game/level/GGameLevelScene.h"
#include "game/level/model/GLevelConfiguration.h"
#include "tests/game/scenes/GameSceneWorld.h"
#include "tests/support/GameEventRecorder.h"
#include "tests/io/XmlTestUtils.h"

namespace brasquel::test {

// The catalogue of the tests: an empty place, lodgings of levels 1 and 3, a cafe that serves
// guests (with a boosting feature), a garden that gives a bonus, a ruin, an agency with two
// features and a shop whose serve area gives a bonus.
inline const char* lotCatalogue() {
    // Every Name here is also a template name made in buildTemplates, so a lot's TemplateName can
    // match a catalogue entry and a template at once.
    return R"(<?xml version="1.0"?>
<BuildingsConfiguration>
 <Building><Properties><string Name="Name" Value="Empty"/><int Name="Level" Value="0"/>
  <float Name="SellPrice" Value="100"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Hotel1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><int Name="GuestsCount" Value="10"/><float Name="Income" Value="100"/>
  <float Name="SellPrice" Value="100"/><float Name="Cost" Value="500"/>
  <string Name="SelectedSoundCueName" Value="Bus"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Hotel3"/><int Name="Level" Value="3"/>
  <int Name="Type" Value="0"/><int Name="GuestsCount" Value="20"/><float Name="Income" Value="300"/>
  <float Name="SellPrice" Value="900"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Cafe"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/><vector2d Name="ServeArea" Value="300;200"/>
  <float Name="ServeIncome" Value="2"/><float Name="ServeBoostedIncome" Value="4"/>
  <float Name="Income" Value="50"/></Properties>
  <ActiveFeature DurationTime="12000" RechargeTime="30000" MoneyCost="0">
   <Feature Type="BoostIncome"/></ActiveFeature>
 </Building>
 <Building><Properties><string Name="Name" Value="Garden"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="2"/><vector2d Name="ServeArea" Value="300;200"/>
  <float Name="ServeAreaIncomeBonus" Value="10"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Ruin"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="3"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="REAgency"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/><string Name="SelectedSoundCueName" Value="Bus"/></Properties>
  <ActiveFeature DurationTime="8000" RechargeTime="20000" MoneyCost="0"/>
  <ActiveFeature DurationTime="8000" RechargeTime="20000" MoneyCost="0"/>
 </Building>
 <Building><Properties><string Name="Name" Value="Shop"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/><vector2d Name="ServeArea" Value="300;200"/>
  <float Name="ServeAreaIncomeBonus" Value="5"/></Properties></Building>
</BuildingsConfiguration>
)";
}

struct LotWorld : ContentSceneWorld {
    LotWorld() : ContentSceneWorld("lots") {
        // The services get the world's scene manager before anything is built from them.
        services.sceneManager = manager.get();
        // Each sound cue id gets a cue in group 0 holding one fake sound. An id that already has a
        // registered cue is skipped, so it is never registered twice.
        for (u32 i = 0; i < GSoundCueIds::Count; ++i) {
            const CNameId cue(GSoundCueIds::names()[i]);
            if (services.groups->getRegisteredCue(cue)) continue;
            auto made = makeRef<SoundCue>(cue);
            made->setGroup(0);
            made->addSound(makeRef<FakeSound>().get());
            // The result of registering is discarded, since the cue was checked as missing just
            // above.
            static_cast<void>(services.groups->registerCue(made.get()));
        }
        // The level text in loadLevel names GGameLevelScene and GBuildingNode as Types, and the
        // clock templates use GEllipseSectorNode, so these three classes join the engine's own.
        registerEngineNodes(factory);
        factory.registerNodeClass(L"GBuildingNode", [](const CCreationContext& c) -> BaseNode* {
            return new GBuildingNode(c);
        });
        factory.registerNodeClass(L"GGameLevelScene", [](const CCreationContext& c) -> BaseNode* {
            return new GGameLevelScene(c);
        });
        factory.registerNodeClass(
            L"GEllipseSectorNode",
            [](const CCreationContext& c) -> BaseNode* { return new GEllipseSectorNode(c); });
        // Picture files are written at the star and smile paths before any template or level is
        // built.
        for (const char* star :
             {"levels/common/Stars/FilledStar.png", "levels/common/Stars/EmptyStar.png",
              "levels/common/Smiles/Red.png", "levels/common/Smiles/Green.png",
              "levels/common/Smiles/Blue.png"})
            writePicture(star, 4, 4, 200);
        buildTemplates();
        catalogue = makeRef<GBuildingsConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(lotCatalogue());
        // The read result is discarded; the catalogue text is fixed and the tests look entries up
        // by name through type.
        static_cast<void>(catalogue->read(reader.get()));
        configuration = makeRef<GLevelConfiguration>();
        // This is the level configuration that start hands to the level, with 1000 as the starting
        // money.
        configuration->SettingIndex = 2;
        configuration->InitMoney = 1000.0f;
        // Root node: loadLevel adds the level under it, and start shows it.
        screen = makeScene<SceneNode>("Screen");
    }

    // ---- Templates ----

    static BaseNode* add(BaseNode* parent, BaseNode* node, const char* name, f32 x = 0.0f,
                         f32 y = 0.0f, f32 w = 20.0f, f32 h = 20.0f) {
        // A null name leaves the node unnamed. The default bounds are 20 by 20. drop gives up the
        // reference taken by new, so the returned pointer depends on the parent keeping the child.
        if (name) node->setNameId(id(name));
        node->setPosition(vector3df(x, y, 0.0f));
        node->setBounds(w, h);
        parent->addChild(node);
        node->drop();
        return node;
    }
    BaseNode* base(BaseNode* parent, const char* name, f32 x = 0, f32 y = 0) {
        return add(parent, new BaseNode(context("")), name, x, y);
    }
    BaseNode* sprite(BaseNode* parent, const char* name, f32 x = 0, f32 y = 0) {
        return add(parent, new SpriteNode(context("")), name, x, y);
    }
    BaseNode* text(BaseNode* parent, const char* name, f32 x = 0, f32 y = 0) {
        return add(parent, new TextNode(context("")), name, x, y);
    }
    static void states(BaseNode* node, std::initializer_list<const char*> names) {
        // One state animator is added per name, in the order given.
        for (const char* name : names) node->addState(animatorWith(name).get());
    }
    // A countdown clock: face, sector (with its alert), hand.
    BaseNode* clock(BaseNode* parent, const char* name) {
        BaseNode* c = base(parent, name);
        states(c, {"Normal"});
        sprite(c, "Face");
        // The sector is a real GEllipseSectorNode, so code that looks for that class finds it. It
        // carries both an Alert and a Normal state.
        BaseNode* sector = add(c, new GEllipseSectorNode(context("")), "Sector");
        states(sector, {"Alert", "Normal"});
        sprite(c, "Hand");
        return c;
    }
    BaseNode* topTemplate(const char* name, BaseNode* node = nullptr) {
        // The given node is taken over, or a new BaseNode is made when none is passed. kept holds
        // a second reference for the world's lifetime.
        CRefPtr<BaseNode> made =
            CRefPtr<BaseNode>::fromRaw(node ? node : new BaseNode(context("")));
        made->setNameId(id(name));
        templates->addTemplate(made.get());
        kept.push_back(made);
        return made.get();
    }

    // Each building template's Image hit area is 135 by 60, the same Bounds that lot writes for
    // every lot.
    void buildTemplates() {
        for (const char* type :
             {"Empty", "Hotel1", "Hotel3", "Cafe", "Garden", "Ruin", "REAgency", "Shop"}) {
            BaseNode* t = topTemplate(type);
            addHitNode(t, "Image", 0, 0, 135, 60);
            BaseNode* selector = base(t, "Selector");
            states(selector, {"Focus"});
            BaseNode* stars = base(t, "StarIcons", 10, 40);
            // The three stars sit at x 0, 10 and 20 inside StarIcons.
            for (int i = 0; i < 3; ++i) sprite(stars, "Star", 10.0f * i, 0);
            BaseNode* smile = text(t, "SmileIcon", 90, 5);
            sprite(smile, "Face");
            text(t, "WorkersText", 60, 5);
        }
        // The top-level SmileIcon and WorkersText templates are separate from the children of the
        // same names inside each building template.
        BaseNode* smile = topTemplate("SmileIcon", new TextNode(context("")));
        sprite(smile, "Face");
        states(topTemplate("ServeArea"), {"Blue", "Green"});
        BaseNode* tag = topTemplate("ForSaleNode");
        text(tag, "PriceText");
        clock(tag, "Progress");
        sprite(tag, "Bg");
        BaseNode* phone = topTemplate("PhoneIcon");
        states(phone, {"Active"});
        clock(phone, "Progress");
        topTemplate("WorkersText", new TextNode(context("")));
        for (const char* icon : {"Feature1Icon", "Feature2Icon"}) {
            BaseNode* i = topTemplate(icon);
            // Index 7 is the digit after "Feature", so Feature1Icon is placed at x 20 and
            // Feature2Icon at x 60, both at y 70.
            i->setPosition(vector3df(icon[7] == '1' ? 20.0f : 60.0f, 70.0f, 0.0f));
            states(i, {"Active", "Recharging", "Ready"});
            sprite(i, "Upper");
            sprite(i, "Filled");
        }
        topTemplate("MoneyBurst");
        for (const char* icon : {"RepairIcon", "DirtyIcon"}) states(topTemplate(icon), {"Active"});
    }

    // ---- The level ----

    // Reads a level scene whose "Buildings" hold the given lots (each a SceneNode element).
    GGameLevelScene* loadLevel(const std::string& lots) {
        // Under the root named Level, Buildings holds the given lots, followed by empty CargosNode
        // and Pedestrians nodes. An empty lots string gives a level with no buildings.
        const std::string xml =
            "<SceneNode Type=\"GGameLevelScene\"><Properties><string Name=\"Name\" "
            "Value=\"Level\"/></Properties>"
            "<SceneNode Type=\"ControlNode\"><Properties><string Name=\"Name\" "
            "Value=\"Buildings\"/></Properties>" +
            lots +
            "</SceneNode>"
            "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" "
            "Value=\"CargosNode\"/></Properties></SceneNode>"
            "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" "
            "Value=\"Pedestrians\"/></Properties></SceneNode>"
            "</SceneNode>";
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(xml);
        // The reader is moved onto the root element. If that read fails, no node is made and
        // nullptr is returned.
        if (!reader->read()) return nullptr;
        BaseNode* node = CSceneFile::createNode(reader.get(), &factory, context("Level.oscn"));
        if (!node) return nullptr;
        // A root that fails to read, or that is not a game level scene, is dropped and nullptr is
        // returned.
        if (!CSceneFile::read(node, reader.get(), &factory) ||
            !node->isKindOf(GameNodeTypeGameLevelScene)) {
            node->drop();
            return nullptr;
        }
        // The new level replaces any earlier one held by level.
        level = CRefPtr<GGameLevelScene>::fromRaw(static_cast<GGameLevelScene*>(node));
        screen->addChild(level.get());
        return level.get();
    }
    // Builds one GBuildingNode element. std::to_string writes six decimals, so x 10 gives
    // "10.000000". extra is pasted unchanged inside Properties.
    static std::string lot(const char* name, const char* type, f32 x, f32 y, bool owned = false,
                           const char* extra = "") {
        std::string s =
            "<SceneNode Type=\"GBuildingNode\"><Properties><string Name=\"Name\" Value=\"";
        s += name;
        s += "\"/><string Name=\"TemplateName\" Value=\"";
        s += type;
        s += "\"/><vector3d Name=\"Position\" Value=\"" + std::to_string(x) + ";" +
             std::to_string(y) + ";0\"/><vector3d Name=\"Bounds\" Value=\"135;60;0\"/>";
        if (owned) s += "<bool Name=\"IsOwnedByThePlayer\" Value=\"true\"/>";
        s += extra;
        s += "</Properties></SceneNode>";
        return s;
    }
    // The play screen's set-up of a level, then the screen shown (its templates applied).
    void start() {
        // The catalogue and configuration are handed over before the level is unpaused and the
        // screen is shown.
        level->setBuildingsConfiguration(catalogue.get());
        level->setLevelConfiguration(configuration.get());
        level->setPaused(false);
        show(screen.get());
    }
    GBuildingNode* lotNamed(const char* name) const {
        // Searches the level's buildings in order by name id, returning nullptr when no building
        // has that name.
        for (const CRefPtr<GBuildingNode>& l : level->getBuildings())
            if (l->getNameId() == id(name)) return l.get();
        return nullptr;
    }
    GBuildingConfig* type(const char* name) const { return catalogue->find(CNameId(name)); }
    // Steps the screen's clock in 20 ms steps.
    void run(u32 ms) {
        // The time is rounded up to whole 20 ms steps: run(30) steps twice (at t 0 and 20), and
        // run(0) does not step at all.
        for (u32 t = 0; t < ms; t += 20) step(20);
    }
    // The states a node has entered on itself, in order.
    std::vector<std::string> statesOf(const std::string& label) const {
        std::vector<std::string> found;
        // A log line reads label, event code, state name. The trailing space in the prefix keeps
        // label "Lot" from matching lines for "Lot2". rfind at position 0 is a starts-with test.
        const std::string prefix = label + " " + std::to_string(EventNodeStateStarted) + " ";
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
        return found;
    }
    void recordStates(BaseNode* node, const std::string& label) {
        // Only state-started events of the node are logged under the label. States entered before
        // this call are not seen by statesOf.
        record(node, label, {EventNodeStateStarted});
    }
    static std::string runningState(const BaseNode* node) { return oskel::test::runningState(node); }
    std::vector<std::string> cues() const { return services.playedCues(); }

    TestGameServices services;
    CNodeFactory factory;
    CRefPtr<SceneNode> screen;
    CRefPtr<GGameLevelScene> level;
    CRefPtr<GLevelConfiguration> configuration;
    CRefPtr<GBuildingsConfiguration> catalogue;
    // Holds a reference to each top-level template made by topTemplate.
    std::vector<CRefPtr<BaseNode>> kept;
};

}  // namespace brasquel::test
