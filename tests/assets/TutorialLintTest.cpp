// The tutorials' step files against what the tutorial's code reads: every action is of a kind
// the reader knows and carries only the attributes its kind reads; a list entry a step names is
// one of the list's (a build menu's types as the code fills it, an offer list's entry templates);
// and in a level the step can be done: a build entry it names is on offer, a type it waits to be
// completed can be built or stands there, a type it has pressed or a request made about stands on
// a lot or was built by an earlier step, a lot it names is one of the level's.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/TemplateCollectionNode.h"
#include "game/play/GBuildingTypeTables.h"
#include "game/play/GGamePlayScene.h"
#include "game/play/GPlayScreenNames.h"
#include "game/play/tutorial/GTutorialAction.h"
#include "tests/assets/LayoutWorld.h"
#include "tests/assets/ScreenLayout.h"
#include "tests/assets/TutorialHosts.h"

namespace brasquel::test {

using namespace oskel;

namespace {

// The element and attribute the step files name an action and its kind by.
constexpr const char* ActionElement = "Action";
constexpr const char* StepElement = "Hint";
constexpr const char* TypeAttribute = "Type";
// How far the offer lists' entry templates are looked for (numbered from 1).
constexpr int MostOfferTemplates = 99;

// An action as the file gives it: its kind's text and its other attributes.
struct SAction {
    std::string type;
    std::map<std::string, std::string> attributes;

    std::string get(const wchar_t* name) const {
        auto found = attributes.find(toUtf8(name));
        return found == attributes.end() ? std::string() : found->second;
    }
};

// A step's actions, in the file's order.
using Steps = std::vector<std::vector<SAction>>;

// What a level offers: the types on offer, the types standing on its lots, the lots' names.
struct SLevel {
    std::set<std::string> allowed;
    std::set<std::string> lots;
    std::set<std::string> places;
};

std::string readAsset(const std::string& file) {
    std::ifstream in(layoutWorld().assets / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string narrow(const stringw& text) { return toUtf8(text.c_str()); }

// Every element of the XML text to `visit` (its name and attributes), with the engine's reader.
template <class Visit>
void eachElement(const std::string& text, const Visit& visit) {
    std::string bytes = text;  // the reader reads the copy in place
    IReadableFile* memory = layoutWorld().files->createMemoryReadFile(
        bytes.data(), static_cast<s32>(bytes.size()), stringc("lint.xml"), false);
    CXmlReader* reader = layoutWorld().files->createXmlReader(memory);
    memory->drop();
    ASSERT_NE(reader, nullptr);
    while (reader->read()) {
        if (reader->getNodeType() != XmlNodeElement) continue;
        std::map<std::string, std::string> attributes;
        for (u32 i = 0; i < reader->getAttributeCount(); ++i)
            attributes[narrow(reader->getAttributeName(static_cast<s32>(i)))] =
                narrow(reader->getAttributeValue(static_cast<s32>(i)));
        visit(narrow(reader->getNodeName()), attributes);
    }
    reader->drop();
}

Steps readStepValues(const std::string& text) {
    Steps steps;
    eachElement(text, [&](const std::string& name, std::map<std::string, std::string>& values) {
        if (name == StepElement) steps.emplace_back();
        if (name != ActionElement || steps.empty()) return;
        SAction action{values[TypeAttribute], {}};
        values.erase(TypeAttribute);
        action.attributes = values;
        steps.back().push_back(action);
    });
    return steps;
}

// "A;B;C" as its names; ";" "," and spaces between numbers.
std::vector<std::string> names(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream parts(text);
    std::string piece;
    while (std::getline(parts, piece, ';')) {
        const size_t first = piece.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        out.push_back(piece.substr(first, piece.find_last_not_of(" \t") - first + 1));
    }
    return out;
}

// The whole numbers of a list of them (what is no whole number the well-formedness lint finds).
std::vector<int> indices(const std::string& text) {
    std::vector<int> out;
    std::string piece;
    for (char c : text + ";") {
        if (c == ';' || c == ',' || c == ' ' || c == '\t') {
            if (!piece.empty() && piece.find_first_not_of("-0123456789") == std::string::npos &&
                piece != "-")
                out.push_back(std::stoi(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    return out;
}

// The build menus' lists by name, each with its types in the order the code fills it.
std::map<std::string, std::vector<std::string>> buildLists() {
    const std::pair<const char*, s32> lists[] = {
        {playnames::HotelsBuildList, playnames::BuildListHotels},
        {playnames::JoysBuildList, playnames::BuildListJoys},
        {playnames::FactoriesBuildList, playnames::BuildListFactories}};
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& [list, kind] : lists)
        for (const GBuildingTypeEntry& entry : *buildingTypesOfKind(kind))
            out[list].push_back(entry.name.getName().c_str());
    return out;
}

// The entries of each list a step may name: a build menu's types, an offer list's entry
// templates in the menus' collection.
std::map<std::string, size_t> listSizes() {
    std::map<std::string, size_t> sizes;
    for (const auto& [list, types] : buildLists()) sizes[list] = types.size();
    TemplateCollectionNode* templates = layoutWorld().menuTemplates();
    for (const playnames::SOfferList& offers : playnames::OfferLists) {
        size_t count = 0;
        for (int n = 1; n <= MostOfferTemplates; ++n) {
            const std::string name = offers.templatePrefix + std::to_string(n);
            if (templates && templates->findTemplate(CNameId(name.c_str()).getId())) ++count;
        }
        sizes[offers.list] = count;
    }
    return sizes;
}

// The kinds and their attributes, and the lists, as the code knows them.
std::vector<std::string> actionProblems(const std::string& file, const Steps& steps,
                                        const std::map<std::string, size_t>& lists) {
    std::vector<std::string> problems;
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::string where = file + ": step " + std::to_string(s + 1);
        for (const SAction& action : steps[s]) {
            const STutorialActionKind* kind = findTutorialActionKind(stringw(action.type.c_str()));
            if (!kind) {
                problems.push_back(where + ": unknown action type " + action.type);
                continue;
            }
            for (const auto& [attribute, value] : action.attributes) {
                bool read = false;
                for (const wchar_t* known : kind->attributes)
                    read |= known && toUtf8(known) == attribute;
                if (!read)
                    problems.push_back(where + ": " + action.type + " has the unknown attribute " +
                                       attribute);
            }
            const std::string list = action.get(tutorialattr::List);
            if (list.empty()) continue;
            auto found = lists.find(list);
            const size_t count = found == lists.end() ? 0 : found->second;
            for (int index : indices(action.get(tutorialattr::Indices)))
                if (index < 0 || static_cast<size_t>(index) >= count)
                    problems.push_back(where + ": " + list + " has no entry " +
                                       std::to_string(index));
        }
    }
    return problems;
}

// What the step file asks of its level and the level lacks.
std::vector<std::string> levelProblems(const std::string& file, const Steps& steps,
                                       const SLevel& level) {
    static const std::map<std::string, std::vector<std::string>> lists = buildLists();
    std::vector<std::string> problems;
    std::set<std::string> built;
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::string where = file + ": step " + std::to_string(s + 1);
        std::set<std::string> stepBuilt;
        for (const SAction& action : steps[s]) {
            // What the action does, by the class the code makes for its kind.
            CRefPtr<GTutorialAction> made = CRefPtr<GTutorialAction>::fromRaw(
                createTutorialAction(stringw(action.type.c_str())));
            const std::string listName = action.get(tutorialattr::List);
            auto list = lists.find(listName);
            for (int index : indices(action.get(tutorialattr::Indices))) {
                if (list == lists.end() || index < 0 ||
                    static_cast<size_t>(index) >= list->second.size())
                    continue;
                const std::string& entry = list->second[static_cast<size_t>(index)];
                if (!level.allowed.count(entry))
                    problems.push_back(where + ": " + listName + " " + std::to_string(index) +
                                       " is " + entry + ", which the level does not offer");
                if (dynamic_cast<GListItemPressAction*>(made.get())) stepBuilt.insert(entry);
            }
            std::vector<std::string> named;
            for (const wchar_t* attribute : {tutorialattr::BuildingTypes, tutorialattr::Buildings})
                for (const std::string& type : names(action.get(attribute))) named.push_back(type);
            if (dynamic_cast<GBuildingCompletedAction*>(made.get()))
                for (const std::string& type : named) {
                    stepBuilt.insert(type);
                    if (!level.allowed.count(type) && !level.lots.count(type))
                        problems.push_back(where + ": " + type +
                                           " can never be completed in the level");
                }
            // A lot pressed, or one the level is asked to make a request about.
            if (dynamic_cast<GBuildingPressAction*>(made.get()) ||
                dynamic_cast<GGenerateRequestAction*>(made.get()))
                for (const std::string& type : named)
                    if (!level.lots.count(type) && !built.count(type))
                        problems.push_back(where + ": no " + type +
                                           " stands on a lot or was built before");
            for (const std::string& place : names(action.get(tutorialattr::PlaceNames)))
                if (!level.places.count(place))
                    problems.push_back(where + ": the level has no lot " + place);
        }
        built.insert(stepBuilt.begin(), stepBuilt.end());
    }
    return problems;
}

// The level of the folder as its files give it.
SLevel readLevel(const std::string& folder) {
    SLevel level;
    eachElement(readAsset(folder + "/LevelConfiguration.xml"),
                [&](const std::string&, std::map<std::string, std::string>& values) {
                    if (values["Name"] == "AvailableBuildingsForBuild")
                        for (const std::string& type : names(values["Value"]))
                            level.allowed.insert(type);
                });
    // A lot's properties follow its element; another scene node ends them.
    bool inLot = false;
    eachElement(readAsset(folder + "/Level.oscn"), [&](const std::string& element,
                                                       std::map<std::string, std::string>& values) {
        if (element == "SceneNode") {
            const std::string& cls =
                values.count("ClassOverride") ? values["ClassOverride"] : values["Type"];
            inLot = cls == "GBuildingNode";
        } else if (inLot && values["Name"] == "TemplateName") {
            level.lots.insert(values["Value"]);
        } else if (inLot && values["Name"] == "Name") {
            level.places.insert(values["Value"]);
        }
    });
    return level;
}

using oskel::test::joined;

// Whether the point lies in the node's rectangle on the screen.
bool covers(BaseNode* node, const vector2df& point) {
    updateTransformChain(node);
    const rectf box = boundsRect(*node);
    return point.X >= box.UpperLeftCorner.X && point.X <= box.LowerRightCorner.X &&
           point.Y >= box.UpperLeftCorner.Y && point.Y <= box.LowerRightCorner.Y;
}

// The step file against its host's scene as the game loads it: it reads to its closing
// "Tutorial" with a step or more; the controls its steps ask the player to press and the lists
// they name are in the scene, a step's arrow tip lies on one of its controls; its texts are in
// the dictionary.
std::vector<std::string> hostProblems(const std::string& file, const std::string& text,
                                      const std::string& host) {
    std::vector<std::string> problems;
    CRefPtr<BaseNode> screen = layoutWorld().loadScene(host);
    if (!screen) return {file + ": its host " + host + " does not load"};
    std::string bytes = text;  // the reader reads the copy in place
    IReadableFile* memory = layoutWorld().files->createMemoryReadFile(
        bytes.data(), static_cast<s32>(bytes.size()), stringc("lint.xml"), false);
    CXmlReader* reader = layoutWorld().files->createXmlReader(memory);
    memory->drop();
    if (!reader) return {file + ": does not read"};
    bool closed = false;
    u32 steps = 0;
    std::vector<std::string> controls;
    std::vector<vector2df> tips;
    auto checkStep = [&]() {
        for (const vector2df& tip : tips) {
            bool onOne = false;
            for (const std::string& name : controls) {
                std::vector<BaseNode*> nodes;
                collectNamed(screen.get(), name, nodes);
                for (BaseNode* node : nodes) onOne |= covers(node, tip);
            }
            if (!controls.empty() && !onOne)
                problems.push_back(file + ": step " + std::to_string(steps) +
                                   ": its arrow stands on none of its controls");
        }
        controls.clear();
        tips.clear();
    };
    while (reader->read()) {
        const std::string name = narrow(reader->getNodeName());
        if (reader->getNodeType() == XmlNodeElementEnd && name == "Tutorial") {
            closed = true;
            break;
        }
        if (reader->getNodeType() != XmlNodeElement) continue;
        if (name == StepElement) {
            if (steps > 0) checkStep();
            ++steps;
        } else if (name == "Text") {
            const std::string key = narrow(reader->getAttributeValue(L"Value"));
            if (key.size() > 2 && key.front() == '%' &&
                !layoutWorld().services.dictionary->hasKey(
                    stringc(key.substr(1, key.size() - 2).c_str())))
                problems.push_back(file + ": no text " + key);
        } else if (name == ActionElement) {
            for (const std::string& control :
                 names(narrow(reader->getAttributeValue(tutorialattr::Controls)))) {
                std::vector<BaseNode*> found;
                collectNamed(screen.get(), control, found);
                if (found.empty())
                    problems.push_back(file + ": no control " + control + " in " + host);
                controls.push_back(control);
            }
            const std::string list = narrow(reader->getAttributeValue(tutorialattr::List));
            if (!list.empty()) {
                std::vector<BaseNode*> found;
                collectNamed(screen.get(), list, found);
                if (found.empty() || !found.front()->isKindOf(NodeTypeList))
                    problems.push_back(file + ": no list " + list + " in " + host);
            }
        } else if (name == "Arrow") {
            std::stringstream at(narrow(reader->getAttributeValue(L"Position")));
            f32 x = 0.0f, y = 0.0f;
            char separator = 0;
            at >> x >> separator >> y;
            tips.emplace_back(x, y);
        }
    }
    checkStep();
    reader->drop();
    if (!closed) problems.push_back(file + ": ends before </Tutorial>");
    if (steps == 0) problems.push_back(file + ": no steps");
    return problems;
}

// Every problem of a step file (its level's too, for a level's file).
std::vector<std::string> stepFileProblems(const std::string& file, const std::string& text,
                                          const std::string& host, const std::string& levelFolder) {
    const Steps steps = readStepValues(text);
    std::vector<std::string> problems = hostProblems(file, text, host);
    const std::vector<std::string> actions = actionProblems(file, steps, listSizes());
    problems.insert(problems.end(), actions.begin(), actions.end());
    if (!levelFolder.empty()) {
        const std::vector<std::string> more = levelProblems(file, steps, readLevel(levelFolder));
        problems.insert(problems.end(), more.begin(), more.end());
    }
    return problems;
}

std::string folderOf(const std::string& file) {
    return file.rfind("levels/", 0) == 0 ? file.substr(0, file.rfind('/')) : std::string();
}

bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const std::string& line : problems)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The text with its first `from` replaced by `to` (the test fails when there is none).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(TutorialLint, EveryStepFileKeepsToWhatTheCodeReads) {
    const auto hosts = tutorialHosts(layoutWorld().assets);
    ASSERT_GE(hosts.size(), 6u);
    std::vector<std::string> problems;
    for (const auto& [file, host] : hosts) {
        const std::string text = readAsset(file);
        ASSERT_FALSE(text.empty()) << file << " (run by " << host << ") is missing";
        const std::vector<std::string> found = stepFileProblems(file, text, host, folderOf(file));
        problems.insert(problems.end(), found.begin(), found.end());
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Broken copies of the real step files: each fault is found and named.
TEST(TutorialLint, FindsEachFaultInABrokenCopy) {
    const std::string level1 = readAsset("levels/level1/Tutorial.xml");
    const std::string level2 = readAsset("levels/level2/Tutorial.xml");
    const std::string map = readAsset(GMapScene::Tutorial1File);
    const std::string play = GLoadingLevelScene::GamePlayFile;
    struct SCase {
        const char* label;
        std::string text;
        std::string host;
        const char* folder;
        std::string expected;
    };
    const SCase cases[] = {
        {"a kind the reader does not know",
         replaced(level1, "Type=\"BuildingPress\"", "Type=\"BuildingPush\""), play, "levels/level1",
         "step 2: unknown action type BuildingPush"},
        {"an attribute its kind does not read",
         replaced(level1, "Type=\"BuildingPress\"", "Type=\"BuildingPress\" Indices=\"0\""), play,
         "levels/level1", "BuildingPress has the unknown attribute Indices"},
        {"an attribute of another kind",
         replaced(map, "Type=\"ControlPress\"", "Type=\"ControlPress\" PlaceNames=\"Lot1\""),
         GMainMenuScene::MapFile, "", "ControlPress has the unknown attribute PlaceNames"},
        {"past the offer list",
         replaced(level1, "Indices=\"0\" List=\"BuyMaterialsList\"",
                  "Indices=\"5\" List=\"BuyMaterialsList\""),
         play, "levels/level1", "BuyMaterialsList has no entry 5"},
        {"past the build list",
         replaced(level1, "Indices=\"0\" List=\"HotelsBuildList\"",
                  "Indices=\"6\" List=\"HotelsBuildList\""),
         play, "levels/level1", "HotelsBuildList has no entry 6"},
        {"an entry the level does not offer",
         replaced(level1, "Indices=\"0\" List=\"HotelsBuildList\"",
                  "Indices=\"5\" List=\"HotelsBuildList\""),
         play, "levels/level1", "HotelsBuildList 5 is HotelN61, which the level does not offer"},
        {"a type that can never be completed",
         replaced(level1, "Buildings=\"Camping1\"", "Buildings=\"AquaPark\""), play,
         "levels/level1", "AquaPark can never be completed in the level"},
        {"a pressed type on no lot",
         replaced(level2, "Type=\"BuildingPress\" BuildingTypes=\"Camping1\"",
                  "Type=\"BuildingPress\" BuildingTypes=\"Hostel1\""),
         play, "levels/level2", "no Hostel1 stands on a lot or was built before"},
        {"a request about a type on no lot",
         replaced(level2, "GenerateDirtyBuildingRequest\" BuildingTypes=\"Statue\"",
                  "GenerateDirtyBuildingRequest\" BuildingTypes=\"Memorial\""),
         play, "levels/level2", "no Memorial stands on a lot or was built before"},
        {"a lot the level does not have",
         replaced(level2, "GenerateDirtyBuildingRequest\" BuildingTypes=\"Statue\"",
                  "GenerateDirtyBuildingRequest\" BuildingTypes=\"Statue\" "
                  "PlaceNames=\"NoSuchLot\""),
         play, "levels/level2", "the level has no lot NoSuchLot"},
        {"a control the host lacks",
         replaced(level1, "Controls=\"HotelsButton\"", "Controls=\"NoSuchButton\""), play,
         "levels/level1", "no control NoSuchButton in " + play},
        {"a list the host lacks",
         replaced(level1, "List=\"HotelsBuildList\"", "List=\"HotelsButton\""), play,
         "levels/level1", "no list HotelsButton in " + play},
        {"an arrow on none of its controls",
         replaced(map, "Controls=\"PlayButton\"", "Controls=\"BackButton\""),
         GMainMenuScene::MapFile, "", "its arrow stands on none of its controls"},
        {"a text the dictionary lacks", replaced(level1, "%Tut_L1_Hotels%", "%NoSuchText%"), play,
         "levels/level1", "no text %NoSuchText%"},
        {"cut short", replaced(map, "</Tutorial>", ""), GMainMenuScene::MapFile, "",
         "ends before </Tutorial>"},
    };
    for (const SCase& c : cases) {
        const std::vector<std::string> problems =
            stepFileProblems("copy.xml", c.text, c.host, c.folder);
        EXPECT_TRUE(mentions(problems, c.expected)) << c.label << ":\n" << joined(problems);
    }
}

}  // namespace brasquel::test
