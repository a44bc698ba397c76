// Prints what the game's code expects of its content, from the code's own tables, as JSON on
// standard output: every node class the factory knows with the kinds its nodes answer to and its
// property table (each row's name, value type and name in scene files), the scenes opened over
// others with their switch states, the building kinds by name, and the build menus' types with
// their lock pictures. The Python content lint (tools/make_assets.py --check --contract FILE)
// reads it instead of keeping copies of these facts.
//
// With --building-kinds it prints only the building kinds' names with their numbers, in the form
// of the copy the catalogue's generator reads without a build (tools/assets/buildingkinds.json;
// the lint checks that copy against the contract too):
//
//     build/test/tests/print_content_contract --building-kinds > tools/assets/buildingkinds.json
//
// With --node-properties it prints only the engine's classes' property tables, in the form of
// the copy the scene writer reads without a build (tools/assets/nodeproperties.json; the lint
// checks that copy against the contract):
//
//     build/test/tests/print_content_contract --node-properties > tools/assets/nodeproperties.json
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneNode.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/level/model/GBuildingKindTraits.h"
#include "game/play/GBuildingTypeTables.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/tutorial/GTutorialController.h"
#include "game/scenes/GLoadingLevelScene.h"
#include "game/scenes/GSceneStack.h"

namespace {

using namespace oskel;

// The engine's kinds the content's checks ask about, by the name the JSON gives them.
struct SKindName {
    s32 kind;
    const char* name;
};
const SKindName Kinds[] = {
    {NodeTypeText, "text"},
    {NodeTypeSprite, "sprite"},
    {NodeTypeNineGridSprite, "nineGridSprite"},
    {NodeTypeControl, "control"},
    {NodeTypeScene, "scene"},
    {NodeTypeTabScene, "tabScene"},
    {NodeTypeButton, "button"},
    {NodeTypeBackButton, "backButton"},
    {NodeTypeCheckBox, "checkBox"},
    {NodeTypeEdit, "edit"},
    {NodeTypeList, "list"},
    {NodeTypeBaseProgressBar, "progressBar"},
    {NodeTypeSlider, "slider"},
    {NodeTypeParticleSystem, "particleSystem"},
    {NodeTypeSound, "sound"},
    {NodeTypeSpawner, "spawner"},
    {NodeTypeTemplateCollection, "templateCollection"},
};

// A JSON string of plain text (names and file paths: quotes and backslashes escaped).
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
    return out;
}

// Every class the factory registers, in its order: its name, whether the game (not the engine)
// defines it, the kinds a node of it answers to. False when a class makes no node.
bool nodeClasses(std::vector<std::string>& out) {
    CNodeFactory& factory = CNodeFactory::instance();
    const array<stringw>& order = factory.getNodeClassOrder();
    for (u32 i = 0; i < order.size(); ++i) {
        BaseNode* node = factory.createNode(order[i], CCreationContext());
        if (!node) {
            std::fprintf(stderr, "print_content_contract: class %s makes no node\n",
                         toUtf8(order[i].c_str()).c_str());
            return false;
        }
        std::vector<std::string> kinds;
        for (const SKindName& kind : Kinds)
            if (node->isKindOf(kind.kind)) kinds.push_back(quoted(kind.name));
        node->drop();
        out.push_back("{\"name\": " + quoted(toUtf8(order[i].c_str())) +
                      ", \"game\": " + (brasquel::isGameNodeClass(order[i]) ? "true" : "false") +
                      ", \"kinds\": [" + joined(kinds, ", ") + "]}");
    }
    return true;
}

// The property tables of the classes the factory registers, in its order (the engine's only, or
// every class): a JSON object from class name to its rows, one row a line.
std::string propertyTables(bool engineOnly, const char* indent) {
    CNodeFactory& factory = CNodeFactory::instance();
    const array<stringw>& order = factory.getNodeClassOrder();
    std::vector<std::string> classes;
    for (u32 i = 0; i < order.size(); ++i) {
        if (engineOnly && brasquel::isGameNodeClass(order[i])) continue;
        BaseNode* node = factory.createNode(order[i], CCreationContext());
        if (!node) continue;  // nodeClasses reports it
        std::vector<std::string> rows;
        for (const CPropertyDescriptor& row : node->getPropertyTable())
            rows.push_back("{\"name\": " + quoted(row.name.c_str()) + ", \"type\": " +
                           (row.typeName ? quoted(toUtf8(row.typeName().c_str())) : "null") +
                           ", \"file\": " +
                           (row.fileName.empty() ? "null" : quoted(row.fileName.c_str())) + "}");
        node->drop();
        const std::string inner = std::string(indent) + "    ";
        classes.push_back(inner.substr(2) + quoted(toUtf8(order[i].c_str())) + ": [\n" + inner +
                          joined(rows, (",\n" + inner).c_str()) + "]");
    }
    return "{\n" + joined(classes, ",\n") + "}";
}

// The building kinds' names with their numbers, in number order: a JSON object, one kind a line.
std::string buildingKinds(const char* indent) {
    std::vector<std::string> rows;
    for (s32 kind = brasquel::BuildingKindLodging; kind < brasquel::BuildingKindCount; ++kind) {
        const char* name = brasquel::traitsOf(kind).name;
        rows.push_back(quoted(name ? name : "") + ": " + std::to_string(kind));
    }
    const std::string inner = std::string(indent) + "  ";
    return "{\n" + inner + joined(rows, (",\n" + inner).c_str()) + "}";
}

std::string buildMenu(const char* name, s32 kind) {
    std::vector<std::string> entries;
    for (const brasquel::GBuildingTypeEntry& entry : *brasquel::buildingTypesOfKind(kind))
        entries.push_back("{\"type\": " + quoted(entry.name.getName().c_str()) +
                          ", \"lockPicture\": " + quoted(entry.lockImage.c_str()) + "}");
    return quoted(name) + ": [\n      " + joined(entries, ",\n      ") + "]";
}

std::string nameOrNull(const char* name) { return name ? quoted(name) : "null"; }

// The scenes opened over others (scene files, or the start of their names), the state a scene
// comes back with by default, and the depth the play screen's tutorial draws up to over it.
std::string sceneStack() {
    namespace stack = brasquel::scenestack;
    std::vector<std::string> rows;
    for (u32 i = 0; i < stack::PanelOverCount; ++i) {
        const stack::SPanelOver& row = stack::panelOver(static_cast<stack::EPanelOver>(i));
        rows.push_back("{\"below\": " + quoted(row.below) + ", \"panel\": " + quoted(row.panel) +
                       ", \"leave\": " + quoted(row.leave) +
                       ", \"backTo\": " + nameOrNull(row.backTo) +
                       ", \"inSight\": " + (row.inSight ? "true" : "false") + "}");
    }
    using brasquel::GTutorialController;
    const f32 tutorialDepth =
        std::max(GTutorialController::ArrowDepth,
                 GTutorialController::WindowDepth + GTutorialController::TextDepth);
    const s32 back = SceneNode::transitionStates().NavBackTo;
    return "{\n    \"panels\": [\n      " + joined(rows, ",\n      ") +
           "],\n    \"defaultReturn\": " + quoted(CNameId::fromId(back).getName().c_str()) +
           ",\n    \"tutorialScene\": " + quoted(brasquel::GLoadingLevelScene::GamePlayFile) +
           ",\n    \"tutorialDepth\": " + std::to_string(static_cast<s32>(tutorialDepth)) + "}";
}

}  // namespace

int main(int argc, char** argv) {
    registerEngineNodes(CNodeFactory::instance());
    for (auto* get : {brasquel::getApplicationNodeClasses, brasquel::getPreloaderNodeClasses}) {
        u32 count = 0;
        const brasquel::SGameNodeClass* rows = get(count);
        brasquel::registerGameNodeClasses(CNodeFactory::instance(), rows, count);
    }
    std::vector<std::string> classes;
    if (!nodeClasses(classes)) return 1;
    if (argc > 1 && std::strcmp(argv[1], "--building-kinds") == 0) {
        std::printf("%s\n", buildingKinds("").c_str());
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--node-properties") == 0) {
        std::printf("%s\n", propertyTables(true, "").c_str());
        return 0;
    }
    namespace playnames = brasquel::playnames;
    std::printf("{\n  \"nodeClasses\": [\n    %s],\n", joined(classes, ",\n    ").c_str());
    std::printf("  \"nodeProperties\": %s,\n", propertyTables(false, "  ").c_str());
    std::printf("  \"sceneStack\": %s,\n", sceneStack().c_str());
    std::printf("  \"buildingKinds\": %s,\n", buildingKinds("  ").c_str());
    std::printf("  \"buildMenus\": {\n    %s,\n    %s,\n    %s}\n}\n",
                buildMenu("hotels", playnames::BuildListHotels).c_str(),
                buildMenu("factories", playnames::BuildListFactories).c_str(),
                buildMenu("joys", playnames::BuildListJoys).c_str());
    return 0;
}
