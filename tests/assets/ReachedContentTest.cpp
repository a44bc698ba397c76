// What the content and the code reach, on small scene files, tables and sources: the templates a
// collection holds count only once something reaches them, the code's names and prefixes, the
// classes the code makes, and the exceptions that must stay true.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/assets/ReachedContent.h"
#include "tests/io/XmlTestUtils.h"

using namespace oskel;
using namespace oskel::test;

namespace {

const std::set<std::string> Registered = {
    "BaseNode",   "SpawnerNode", "ControlNode", "TemplateCollectionNode",
    "GSparkNode", "GGridNode",   "GSceneA",     "GWeatherNode"};

// A collection: "Sparkle" (a GSparkNode), "Sparkler" (a spawner of "Sparkle"), "Grid" (a
// GGridNode) and "Card" (a control whose state switches to the template "CardPressed"), and
// "CardPressed".
const char* const Collection = R"(<SceneNode Type="TemplateCollectionNode">
  <Properties><string Name="Name" Value="Templates" /></Properties>
  <SceneNode Type="GSparkNode"><Properties><string Name="Name" Value="Sparkle" /></Properties>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Sparkler" /></Properties>
    <SceneNode Type="SpawnerNode"><Properties><string Name="Name" Value="S" />
      <string Name="ObjTemplate" Value=" Sparkle ; " /></Properties></SceneNode>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Grid" /></Properties>
    <SceneNode Type="GGridNode"><Properties><string Name="Name" Value="Lines" /></Properties>
    </SceneNode>
  </SceneNode>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="Card" /></Properties>
    <States><State Name="Press"><StartAnimator Type="SetProps">
      <string Name="TemplateName" Value="CardPressed" /></StartAnimator></State></States>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="CardPressed" /></Properties>
  </SceneNode>
  <SceneNode Type="BaseNode"><Properties><string Name="Name" Value="Button3" /></Properties>
  </SceneNode>
</SceneNode>)";

// A scene whose root is made as GSceneA, with a control of the template "Card".
const char* const Scene = R"(<SceneNode Type="BaseNode" ClassOverride="GSceneA">
  <Properties><string Name="Name" Value="Root" /></Properties>
  <SceneNode Type="ControlNode"><Properties><string Name="Name" Value="C" />
    <string Name="TemplateName" Value="Card" /></Properties></SceneNode>
  <SceneNode File="Other.oscn" />
</SceneNode>)";

SReach reachOf(const std::vector<std::string>& scenes, const std::vector<std::string>& tables,
               const std::vector<std::string>& sources) {
    SReach reach;
    for (const std::string& text : scenes) reach.addSceneFile(readerOf(text).get(), Registered);
    for (const std::string& text : tables) reach.addTable(readerOf(text).get());
    for (const std::string& text : sources) reach.addSource(text, false, Registered);
    return reach;
}

std::set<std::string> set(std::initializer_list<const char*> names) {
    std::set<std::string> out;
    for (const char* name : names) out.insert(name);
    return out;
}

TEST(ReachedContent, ACollectionsTemplatesCountOnceSomethingReachesThem) {
    // The collection alone reaches nothing: its spawner and its state name templates only for
    // the templates they stand in.
    SReach alone = reachOf({Collection}, {}, {});
    EXPECT_TRUE(alone.reachedTemplates().empty());
    EXPECT_EQ(alone.reachedClasses(), set({"TemplateCollectionNode"}));

    // A scene places the card: its pressed look follows; a table names the sparkler, whose
    // spawner reaches the sparkle and its class; the grid stays unreached.
    SReach reach =
        reachOf({Collection, Scene}, {R"(<Table><Row Types="X; Sparkler" /></Table>)"}, {});
    EXPECT_EQ(reach.reachedTemplates(), set({"Card", "CardPressed", "Sparkler", "Sparkle"}));
    EXPECT_EQ(reach.reachedClasses(), set({"TemplateCollectionNode", "GSceneA", "ControlNode",
                                           "BaseNode", "SpawnerNode", "GSparkNode"}));
}

TEST(ReachedContent, TheCodeNamesTemplatesWholeOrWithoutTheirNumberAndMakesClassesByName) {
    const std::string source = R"(
        // "Grid" in a comment names nothing.
        const char* const kButton = "Button";
        const stringw& GWeatherNode::getClassName() const { static stringw n(L"GWeatherNode"); }
        BaseNode* made = factory.createNode(L"GGridNode", context);
        log("a sentence, no name");
    )";
    const SReach reach = reachOf({Collection}, {}, {source});
    EXPECT_EQ(reach.reachedTemplates(), set({"Button3"}));
    // The class's own name makes nothing; the factory's call does (and the template reached
    // brings its own class).
    EXPECT_EQ(reach.reachedClasses(), set({"TemplateCollectionNode", "GGridNode", "BaseNode"}));
    SReach registration;
    registration.addSource(source, true, Registered);
    EXPECT_TRUE(registration.reachedClasses().empty());
}

TEST(ReachedContent, ProblemsAndTheListOfWhatIsUnplaced) {
    const SReach reach = reachOf({Collection, Scene}, {}, {});
    SShipped shipped;
    shipped.classes = {"BaseNode", "GGridNode", "GSceneA", "GSparkNode"};
    shipped.templates = {"Card", "CardPressed", "Grid", "Sparkle", "Sparkler", "Button3"};
    shipped.codeClasses = {"GServe", "GOther"};
    SExceptions exceptions;
    exceptions.classes = {{"GGridNode", "drawn by no screen"}};
    exceptions.templates = {{"Grid", "no screen has a grid"}, {"Sparkler", "no sparkles"}};
    exceptions.unstarted = {{"GServe", "never asked for"}};
    std::vector<std::string> unplaced;
    const std::vector<std::string> problems = reachProblems(shipped, reach, exceptions, &unplaced);
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  "the node class GSparkNode reaches no player: no scene file, table, template, "
                  "spawner or code of the game places it (place it, or list it as unplaced with "
                  "its reason)",
                  "the template Button3 reaches no player: no scene file, table, template, "
                  "spawner or code of the game places it (place it, or list it as unplaced with "
                  "its reason)",
                  "the template Sparkle reaches no player: no scene file, table, template, "
                  "spawner or code of the game places it (place it, or list it as unplaced with "
                  "its reason)"}));
    EXPECT_EQ(unplaced,
              (std::vector<std::string>{
                  "the node class GGridNode: drawn by no screen", "the node class GSparkNode: ",
                  "the template Button3: ", "the template Grid: no screen has a grid",
                  "the template Sparkle: ", "the template Sparkler: no sparkles",
                  "the class GServe: never asked for"}));

    // Stale entries: placed, naming nothing shipped, twice, without a reason.
    exceptions.classes.push_back({"GSceneA", "an old reason"});
    exceptions.templates.push_back({"Gone", "an old reason"});
    exceptions.templates.push_back({"Grid", "twice"});
    exceptions.unstarted.push_back({"GMissing", "no such class"});
    exceptions.unstarted.push_back({"GOther", ""});
    exceptions.unstarted.push_back({"GThird", nullptr});
    shipped.codeClasses.insert("GThird");
    std::vector<std::string> listed;
    const std::vector<std::string> stale = reachProblems(shipped, reach, exceptions, &listed);
    EXPECT_EQ(listed.back(), "the class GThird: ");
    for (const char* expected :
         {"the node class GSceneA is placed now: take it off the unplaced list",
          "Gone: listed as unplaced, but the game ships no such template",
          "Grid: listed twice among the unplaced templates",
          "GMissing: listed as never started, but the game's code declares no such class",
          "GOther: listed among the unplaced classes of the code without a reason",
          "GThird: listed among the unplaced classes of the code without a reason"}) {
        bool found = false;
        for (const std::string& problem : stale) found = found || problem == expected;
        EXPECT_TRUE(found) << expected;
    }
}

TEST(ReachedContent, DeclaredClassesOfASource) {
    const std::string source = R"(
        class GServe : public GBase {
        struct SRow {
        class GFinal final : public GBase {};
        class GForward;
        friend class GFriend;
        enum class EKind { A };
        subclass Gnot {
    )";
    EXPECT_EQ(declaredClasses(source), set({"GServe", "SRow", "GFinal", "EKind"}));
}

}  // namespace
