#pragma once

// The running level of the step, operation and objective tests: the lots' world with a parent
// that records the game events leaving the level scene, the templates the operations clone (a
// money letter, the action's vehicles and stages), a way to give building types level
// modifiers, a stand-in weather node registered under the weather class's name that keeps
// the properties the level sets by name, and the types and entry points of the player's
// operations that the operation tests share.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/CRandom.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/ProgressBarNode.h"
#include "engine/properties/CPropertyData.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/NodeEvents.h"
#include "game/config/ConfigurationXml.h"
#include "game/level/model/GLevelModifier.h"
#include "game/level/model/GLevelObjective.h"
#include "game/level/GPathMovableNode.h"
#include "tests/game/level/LotWorld.h"

namespace brasquel::test {

// Keeps what the level scene sets on its weather node.
class RecordingWeatherNode : public BaseNode {
public:
    explicit RecordingWeatherNode(const CCreationContext& context) : BaseNode(context) {}
    const CPropertyTable& getPropertyTable() const override {
        static const CPropertyTable table = [this] {
            CPropertyTable t = BaseNode::getPropertyTable();
            TPropertyTableBuilder<RecordingWeatherNode>(t)
                .field<&RecordingWeatherNode::ConfigurationFilename,
                       &RecordingWeatherNode::setConfigurationFilename>("ConfigurationFilename")
                .field<&RecordingWeatherNode::Enabled, &RecordingWeatherNode::setEnabled>(
                    "Enabled");
            return t;
        }();
        return table;
    }
    void setConfigurationFilename(const stringc& name) { ConfigurationFilename = name; }
    void setEnabled(bool enabled) {
        Enabled = enabled;
        ++Switches;
    }
    stringc ConfigurationFilename;
    bool Enabled = true;
    s32 Switches = 0;
};

struct LevelWorld : LotWorld {
    LevelWorld() {
        CRandom::instance().seed(4321);
        factory.registerNodeClass(L"GWeatherParticlesNode",
                                  [](const CCreationContext& c) -> BaseNode* {
                                      return new RecordingWeatherNode(c);
                                  });
        // The money letter: its text, its clock, and the states it plays.
        BaseNode* letter = topTemplate("MoneyLetter");
        states(letter, {"Appear", "Disappear", "DisappearHit"});
        text(letter, "Text");
        clock(letter, "Progress");
        // What the actions clone: vehicles, stages, bars.
        topTemplate("Helicopter", new GPathMovableNode(context("")));
        topTemplate("Bus", new GPathMovableNode(context("")));
        topTemplate("Construction");
        topTemplate("ProgressBarOverBuilding", new ProgressBarNode(context("")));
        BaseNode* place = topTemplate("BuildingPlace");
        base(place, "Selector");
        for (const char* cloud : {"Cloud1", "Cloud2", "Cloud3"})
            topTemplate(cloud, new GPathMovableNode(context("")));
        screen->addCategory(CategoryGame);
        screen->addPreReceiver(&events);
    }
    ~LevelWorld() { screen->removePreReceiver(&events); }

    // The play screen's set-up, with the world's own node factory.
    void start() {
        level->setNodeFactory(&factory);
        LotWorld::start();
    }

    // The lots' catalogue plus the types the operations need: the place a demolition leaves, an
    // inn with its next level and its built cue, a ruin with a paid feature, a lawn that gets
    // dirty and a laundry that provides a custom service.
    void addOperationTypes() {
        std::string text = lotCatalogue();
        text.erase(text.rfind("</BuildingsConfiguration>"));
        text += R"(
 <Building><Properties><string Name="Name" Value="BuildingPlace"/><int Name="Level" Value="0"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="Inn1"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="0"/><float Name="Income" Value="200"/><float Name="Cost" Value="300"/>
  <float Name="BuildMaterialsCost" Value="20"/><int Name="BuildWorkersCost" Value="2"/>
  <string Name="NextLevelName" Value="Inn2"/><float Name="SellPrice" Value="4000"/>
  <int Name="DestroyWorkersCost" Value="1"/><float Name="RepairMaterialsCost" Value="5"/>
  <int Name="RepairWorkersCost" Value="1"/>
  <string Name="BuiltSoundCueName" Value="Bus"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Inn2"/><int Name="Level" Value="2"/>
  <int Name="Type" Value="0"/><float Name="Income" Value="400"/><float Name="Cost" Value="600"/>
  <float Name="BuildMaterialsCost" Value="30"/><int Name="BuildWorkersCost" Value="3"/>
  </Properties></Building>
 <Building><Properties><string Name="Name" Value="Pool"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="7"/><float Name="SellPrice" Value="2500"/>
  <float Name="BuildMaterialsCost" Value="40"/><int Name="BuildWorkersCost" Value="4"/>
  </Properties>
  <ActiveFeature DurationTime="1000" RechargeTime="1000" MoneyCost="150"/>
 </Building>
 <Building><Properties><string Name="Name" Value="Lawn"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="2"/><float Name="RepairMaterialsCost" Value="3"/>
  <int Name="RepairWorkersCost" Value="1"/></Properties></Building>
 <Building><Properties><string Name="Name" Value="Laundry"/><int Name="Level" Value="1"/>
  <int Name="Type" Value="1"/><int Name="ProvidedService" Value="5"/></Properties></Building>
</BuildingsConfiguration>
)";
        catalogue = makeRef<GBuildingsConfiguration>();
        CRefPtr<CXmlReader> reader = oskel::test::readerOf(text);
        ASSERT_TRUE(catalogue->read(reader.get()));
        for (const char* name : {"BuildingPlace", "Inn1", "Inn2", "Pool", "Lawn", "Laundry"})
            addHitNode(topTemplate(name), "Image", 0, 0, 135, 60);
    }

    // The modifiers, each (type, value), as one list.
    static CRefPtr<GLevelModifierList> modifiers(
        std::initializer_list<std::pair<const wchar_t*, f32>> entries) {
        auto list = makeRef<GLevelModifierList>();
        for (const auto& entry : entries) {
            GLevelModifier* made = createLevelModifier(entry.first);
            if (!made) continue;
            made->Value = entry.second;
            list->append(made);
            made->drop();
        }
        return list;
    }
    // The level's objectives replaced by the XML's "Objective" elements.
    void objectives(const std::string& xml) {
        CRefPtr<CXmlReader> reader =
            oskel::test::readerOf("<Objectives>" + xml + "</Objectives>");
        while (reader->read() && !config::isElement(reader.get(), L"Objectives")) {
        }
        static_cast<void>(configuration->Objectives->read(reader.get()));
    }
    // The level's steps, as its clock calls them.
    void steps(u32 count) {
        for (u32 i = 0; i < count; ++i) level->update(GGameLevelScene::StepPeriodMs);
    }
    // The level entered as the world's only scene would be.
    void enter() {
        level->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(nullptr, level.get(), true).get());
    }
    void leave() {
        level->onEvent(makeEvent<CEventNodeSceneSwitchBegin>(level.get(), nullptr, true).get());
    }

    GameEventRecorder events;  // the game events that reach the level's parent
};

// The player's operations on one lot, through the level scene's own entry points; a build puts
// up the operation types' first inn.
using LevelOperation = std::function<bool(GGameLevelScene&, GBuildingNode*)>;
namespace operations {
inline const LevelOperation build = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.buildBuilding(lot, l.getBuildingsConfiguration()->find(CNameId("Inn1")));
};
inline const LevelOperation upgrade = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.upgradeBuilding(lot);
};
inline const LevelOperation destroy = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.destroyBuilding(lot);
};
inline const LevelOperation repair = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.repairBuilding(lot);
};
inline const LevelOperation clean = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.cleanBuilding(lot);
};
inline const LevelOperation restore = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.restoreBuilding(lot);
};
inline const LevelOperation serve = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.customServeBuilding(lot);
};
inline const LevelOperation buy = [](GGameLevelScene& l, GBuildingNode* lot) {
    return l.buyBuilding(lot);
};
}  // namespace operations

}  // namespace brasquel::test
