// The contracts table against the scene and control classes the game registers: every name such a
// class's code binds by a literal is listed by one of its contracts, on the tree and on a broken
// copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/StringUtils.h"
#include "engine/scene/BaseNode.h"
#include "game/app/GNodeClassRegistration.h"
#include "game/app/GSceneContracts.h"
#include "tests/assets/SourceLiterals.h"

using namespace oskel;
using namespace brasquel;

namespace {

namespace fs = std::filesystem;

// The source text with its comments blanked out (string and character literals kept whole).
std::string withoutComments(const std::string& text) {
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"' || out[i] == '\'') {
            const char quote = out[i];
            for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i)
                if (out[i] == '\\') ++i;
        } else if (out.compare(i, 2, "//") == 0) {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (out.compare(i, 2, "/*") == 0) {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n') out[i] = ' ';
            --i;
        }
    }
    return out;
}

// The game's source files by their path below the source folder, read whole, without comments.
std::map<std::string, std::string> gameSources() {
    std::map<std::string, std::string> sources;
    const fs::path root = fs::path(BRASQUEL_SOURCE_DIR);
    for (const auto& entry : fs::recursive_directory_iterator(root / "game")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        sources[fs::relative(entry.path(), root).generic_string()] = withoutComments(text.str());
    }
    return sources;
}

// The position of the parenthesis or brace that closes the one at the position, or npos.
size_t closing(const std::string& text, size_t open) {
    const char opener = text[open];
    const char closer = opener == '(' ? ')' : '}';
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i];
            for (++i; i < text.size() && text[i] != quote; ++i)
                if (text[i] == '\\') ++i;
        } else if (text[i] == opener) {
            ++depth;
        } else if (text[i] == closer && --depth == 0) {
            return i;
        }
    }
    return std::string::npos;
}

// The bodies of the class's member functions defined in the source text ("Class::name(...) ...
// { body }"), with the lambdas inside them.
std::vector<std::string> memberBodies(const std::string& source, const std::string& className) {
    std::vector<std::string> bodies;
    if (source.find(className + "::") == std::string::npos) return bodies;
    const std::regex definition("\\b" + className + "::~?[A-Za-z_][A-Za-z_0-9]*\\s*\\(");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), definition);
         it != std::sregex_iterator(); ++it) {
        const size_t parameters = static_cast<size_t>(it->position() + it->length() - 1);
        const size_t end = closing(source, parameters);
        if (end == std::string::npos) continue;
        const size_t open = source.find_first_of("{;", end);
        if (open == std::string::npos || source[open] != '{') continue;
        const size_t close = closing(source, open);
        if (close != std::string::npos) bodies.push_back(source.substr(open, close - open + 1));
    }
    return bodies;
}

// The string literals among the arguments of the calls that find a node by its name.
std::vector<std::string> boundLiterals(const std::string& body) {
    static const std::regex call(
        R"(\b(childOf|textChildOf|buttonChildOf|controlChildOf|sliderChildOf|spriteChildOf|)"
        R"(spriteChild|anyChild|childOfKind|findChildByName|nodeAt)\s*(<[^<>();]*>)?\s*\()");
    std::vector<std::string> literals;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), call);
         it != std::sregex_iterator(); ++it) {
        const size_t open = static_cast<size_t>(it->position() + it->length() - 1);
        const size_t close = closing(body, open);
        if (close == std::string::npos) continue;
        for (const std::string& literal :
             oskel::test::stringLiterals(body.substr(open, close - open + 1)))
            literals.push_back(literal);
    }
    return literals;
}

// Every name of every path a contract lists (its nodes' and its states').
std::set<std::string> listedNames(const std::vector<const SSceneContract*>& contracts) {
    std::set<std::string> names;
    const auto add = [&](const std::string& path) {
        std::stringstream parts(path);
        std::string name;
        while (std::getline(parts, name, '/')) names.insert(name);
    };
    for (const SSceneContract* contract : contracts) {
        for (const SContractNode& node : contract->nodes) add(node.path);
        for (const SContractStates& states : contract->states) add(states.path);
    }
    return names;
}

// The contracts of the class in the table: those whose root class is its name.
std::vector<const SSceneContract*> contractsOf(const std::string& className) {
    std::vector<const SSceneContract*> found;
    for (const SSceneContract& contract : gameSceneContracts())
        if (contract.rootClass && className == contract.rootClass) found.push_back(&contract);
    return found;
}

// What the class's code binds by a literal that none of its contracts lists, as
// "Class binds "Name"" lines.
std::vector<std::string> unlistedBindings(const std::map<std::string, std::string>& sources,
                                          const std::string& className) {
    const std::set<std::string> listed = listedNames(contractsOf(className));
    std::vector<std::string> problems;
    for (const auto& [file, source] : sources)
        for (const std::string& body : memberBodies(source, className))
            for (const std::string& literal : boundLiterals(body))
                if (!listed.count(literal))
                    problems.push_back(className + " binds \"" + literal + "\" (" + file +
                                       "), which no contract of it lists");
    return problems;
}

// The classes of the kind in the game's two registration tables, by name.
std::vector<std::string> registeredClasses(s32 kind) {
    std::set<std::string> names;
    for (const SGameNodeClass* (*table)(u32&) :
         {&getApplicationNodeClasses, &getPreloaderNodeClasses}) {
        u32 count = 0;
        const SGameNodeClass* rows = table(count);
        for (u32 i = 0; i < count; ++i)
            for (u32 k = 0; k < SGameNodeClass::MaxKinds && rows[i].kindOf[k] != -1; ++k)
                if (rows[i].kindOf[k] == kind) names.insert(toUtf8(rows[i].name));
    }
    return std::vector<std::string>(names.begin(), names.end());
}

// The controls the walk leaves out, each with why.
const struct {
    const char* name;
    const char* why;
} UnwalkedControls[] = {
    {"GBuildingNode",
     "a lot of a level, not a screen's control: its optional \"SelfServingRect\" "
     "is read where a level places one"},
};

// The classes whose code binds nodes by name: the registered screens and controls.
std::vector<std::string> registeredBindingClasses() {
    std::vector<std::string> classes = registeredClasses(NodeTypeScene);
    for (const std::string& control : registeredClasses(NodeTypeControl)) {
        bool walked = std::find(classes.begin(), classes.end(), control) == classes.end();
        for (const auto& unwalked : UnwalkedControls) walked = walked && control != unwalked.name;
        if (walked) classes.push_back(control);
    }
    return classes;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(SceneContracts, EveryRegisteredSceneAndControlBindsByLiteralOnlyWhatItsContractsList) {
    const std::map<std::string, std::string> sources = gameSources();
    const std::vector<std::string> classes = registeredBindingClasses();
    // The walk sees the screens of both tables, with and without contracts, and the controls.
    for (const char* known : {"GLogosScene", "GOptionsScene", "GGamePlayScene", "GComicsScene",
                              "GMiniGameAuctionScene", "GInGameMenuScene", "GShopButton"})
        EXPECT_TRUE(std::find(classes.begin(), classes.end(), known) != classes.end()) << known;
    // A control left out is a registered one, not a stale entry.
    const std::vector<std::string> controls = registeredClasses(NodeTypeControl);
    for (const auto& unwalked : UnwalkedControls)
        EXPECT_TRUE(std::find(controls.begin(), controls.end(), unwalked.name) != controls.end())
            << unwalked.name << " (" << unwalked.why << ")";
    std::vector<std::string> problems;
    u32 bodies = 0;
    for (const std::string& className : classes) {
        for (const auto& [file, source] : sources)
            bodies += static_cast<u32>(memberBodies(source, className).size());
        for (const std::string& problem : unlistedBindings(sources, className))
            problems.push_back(problem);
    }
    EXPECT_GT(bodies, 100u);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Every contract of the table belongs to a registered scene or control class and names its file.
TEST(SceneContracts, EveryContractIsOfARegisteredSceneOrControlClass) {
    const std::vector<std::string> classes = registeredBindingClasses();
    for (const SSceneContract& contract : gameSceneContracts()) {
        ASSERT_NE(contract.file, nullptr);
        ASSERT_NE(contract.rootClass, nullptr) << contract.file;
        EXPECT_TRUE(std::find(classes.begin(), classes.end(), contract.rootClass) != classes.end())
            << contract.file << ": " << contract.rootClass;
        EXPECT_FALSE(contract.nodes.empty()) << contract.file;
    }
}

// A broken copy of the code: a name bound by a literal that the class's contract does not list
// is found, through each call that finds a node, in a member function and in a lambda of one;
// a listed name, a name that is only compared and a name in a comment are not.
TEST(SceneContracts, TheWalkFindsANameItsContractDoesNotList) {
    std::map<std::string, std::string> sources = gameSources();
    const std::string file = "game/scenes/GOptionsScene.cpp";
    ASSERT_TRUE(sources.count(file));
    const std::string original = sources[file];
    ASSERT_TRUE(unlistedBindings(sources, "GOptionsScene").empty());
    const struct {
        const char* code;
        bool found;
    } cases[] = {
        {"childOf(this, \"Unlisted\");", true},
        {"textChildOf(scene, \"Unlisted\");", true},
        {"buttonChildOf(scene, \"Unlisted\");", true},
        {"findChildByName(CNameId(\"Unlisted\").getId(), 1);", true},
        {"auto f = [this] { return childOf(this, \"Unlisted\"); };", true},
        {"childOf(this, \"SoundSlider\");", false},
        {"isNamed(this, \"Unlisted\");", false},
        {"// childOf(this, \"Unlisted\");", false},
    };
    for (const auto& c : cases) {
        sources[file] = withoutComments(original + "\nvoid GOptionsScene::brokenCopy() {\n    " +
                                        c.code + "\n}\n");
        const std::vector<std::string> problems = unlistedBindings(sources, "GOptionsScene");
        if (c.found)
            EXPECT_EQ(problems,
                      (std::vector<std::string>{"GOptionsScene binds \"Unlisted\" (" + file +
                                                "), which no contract of it lists"}))
                << c.code;
        else
            EXPECT_TRUE(problems.empty()) << c.code << "\n" << joined(problems);
    }
}

// The same on a control: a child the shop's card binds by a name its contract does not list is
// found; its listed children are not.
TEST(SceneContracts, TheWalkFindsANameAControlsContractDoesNotList) {
    std::map<std::string, std::string> sources = gameSources();
    const std::string file = "game/scenes/GShopButton.cpp";
    ASSERT_TRUE(sources.count(file));
    const std::string original = sources[file];
    ASSERT_TRUE(unlistedBindings(sources, "GShopButton").empty());
    const struct {
        const char* code;
        bool found;
    } cases[] = {
        {"findChildByName(CNameId(\"Ribbon\").getId(), 1);", true},
        {"findChildByName(CNameId(\"PriceText\").getId(), 1);", false},
        {"findChildByName(CNameId(\"Bought\").getId(), 1);", false},
    };
    for (const auto& c : cases) {
        sources[file] = withoutComments(original + "\nvoid GShopButton::brokenCopy() {\n    " +
                                        c.code + "\n}\n");
        const std::vector<std::string> problems = unlistedBindings(sources, "GShopButton");
        if (c.found)
            EXPECT_EQ(problems, (std::vector<std::string>{"GShopButton binds \"Ribbon\" (" + file +
                                                          "), which no contract of it lists"}))
                << c.code;
        else
            EXPECT_TRUE(problems.empty()) << c.code << "\n" << joined(problems);
    }
}

}  // namespace
