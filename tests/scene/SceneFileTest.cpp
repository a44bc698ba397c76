/*
 * Tests that scene files, written as XML, load and save through a content manager that uses the
 * scene node processor. Each fixture test gets its own folder in the system temp directory, and a
 * fresh file system, processor manager and content manager. Helpers write raw XML into that
 * folder, load through the manager's cache path, save through it, and read the saved UTF-16 output
 * back as narrow text for comparison. The cases cover a save and reload giving the same file,
 * cached copies, class fallback, skipped unknown nodes, included files, refused or short files,
 * contracts, the nesting limit and failed saves. Two tests outside the fixture check the node
 * factory's registries and the order in which processors are registered.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/content/CContentManager.h"
#include "engine/device/ContentProcessors.h"
#include "engine/io/CFileSystem.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "engine/scene/SceneContract.h"
#include "tests/properties/PropertyTestSupport.h"
#include "tests/scene/NodeTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace oskel;
using namespace oskel::test;

namespace {

// Scene files in a folder of their own, loaded and saved through a content manager with the
// scene node processor.
class SceneFiles : public ::testing::Test {
protected:
    // HitNode is registered again for every test on the shared factory singleton; the factory test
    // below shows that a second registration keeps the first creator, so the repeats change
    // nothing.
    SceneFiles() {
        CNodeFactory::instance().registerNodeClass(L"HitNode", &HitNode::create);
        // The process id and the test name keep runs and tests that happen at the same time out of
        // each other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("oskel-scene-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        fs = new CFileSystemLinux();
        processors = new CContentProcessorsManager();
        // The processor is built on the same file system and factory singleton that the tests use.
        auto* processor = new CSceneNodeProcessor(fs, &CNodeFactory::instance());
        processors->registerProcessor(processor);
        // This gives up the reference from new once the processor is registered; the fixture keeps
        // no pointer to it and finds it again later through CSceneNodeProcessor::of.
        processor->drop();
        // The content manager comes last because it is built on both the file system and the
        // processor manager.
        cm = new CContentManager(fs, processors);
    }
    // Drops happen in the reverse order of creation, so the content manager goes before the
    // objects it was built on; the folder is then removed with everything the test wrote.
    ~SceneFiles() override {
        cm->drop();
        processors->drop();
        fs->drop();
        std::filesystem::remove_all(dir);
    }

    stringc path(const std::string& name) const { return stringc((dir / name).string().c_str()); }
    // Writes the bytes as given, with no byte-order mark or encoding, so the loader is fed plain
    // narrow XML; it returns the full path, which is also what contracts and log hints use.
    stringc write(const std::string& name, const std::string& xml) const {
        std::ofstream(dir / name, std::ios::binary) << xml;
        return path(name);
    }
    // Takes over the reference that getContentByPath returns, so a failed load gives an empty
    // pointer that tests can check as false.
    CRefPtr<BaseNode> load(const std::string& name) {
        CResource* r = cm->getContentByPath(TypeCodeSceneNode, path(name), false);
        return CRefPtr<BaseNode>::fromRaw(static_cast<BaseNode*>(r));
    }
    bool save(BaseNode* node, const std::string& name) {
        return cm->saveContent(TypeCodeSceneNode, node, path(name), nullptr);
    }
    // The UTF-16 file as narrow text.
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) out.push_back(bytes[i]);
        return out;
    }
    // Names come in child order, and an unnamed child gives "", so tests can compare the order as
    // well as the contents.
    std::vector<std::string> childNames(const BaseNode* node) const {
        std::vector<std::string> names;
        for (BaseNode* child : node->getChildren()) names.push_back(child->getNodeName().c_str());
        return names;
    }

    // The folder and the three objects belong to the fixture and are released in the destructor.
    std::filesystem::path dir;
    CFileSystem* fs;
    CContentProcessorsManager* processors;
    CContentManager* cm;
};

// A tree with properties, states and children of two classes.
CRefPtr<BaseNode> sampleTree() {
    // The root's X of 10 is the value that the cached-copy test later expects to find.
    CRefPtr<BaseNode> root = newNode("root");
    root->setPosition(vector3df(10, 20, 1));
    root->setTintColor(0x80ffffffu);
    // The Idle state, with the duration of its first animation read back as 1000 after a reload.
    CRefPtr<Animator> idle = animatorWith("Idle", {positionAnimation({{0, 10}, {500, 30, 0}, {500, 10, -1, 0}}).get()});
    root->addState(idle.get());
    CRefPtr<Animator> press = animatorWith("Press");
    // Press leads on to Idle and ends by making the node visible, so both state links are written
    // to the file.
    press->setNextState(id("Idle"));
    press->addEndAnimation(setVisible(true).get());
    root->addState(press.get());
    root->setDefaultState(id("Idle"));
    // The node is made with root as its parent and the local reference is dropped at once, so
    // root's child list keeps it alive; being created before group makes it the first child, which
    // the reload test checks as "button".
    auto* hit = new HitNode(CCreationContext(), root.get(), nullptr);
    hit->drop();
    hit->setNameId(id("button"));
    hit->setBounds(40, 20);
    CRefPtr<BaseNode> group = newNode("group", root.get());
    group->setVisible(false);
    // A grandchild, so the saved tree is nested more than one level deep.
    CRefPtr<BaseNode> leaf = newNode("leaf", group.get());
    leaf->setRotation(vector3df(0, 0, 45));
    return root;
}

TEST_F(SceneFiles, ASavedTreeLoadsAndSavesToTheSameFile) {
    // With the cache on, a load returns a copy that has already played its state, so the file
    // written from it could differ from the first one.
    cm->setCacheEnabled(false);  // the file's own tree, not a copy that has played its state
    CRefPtr<BaseNode> tree = sampleTree();
    ASSERT_TRUE(save(tree.get(), "first.oscn"));
    LogCapture logs;
    CRefPtr<BaseNode> loaded = load("first.oscn");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(logs.contains("Loaded scene node", LogInformation));
    EXPECT_EQ(loaded->getNodeName(), "root");
    EXPECT_EQ(childNames(loaded.get()), (std::vector<std::string>{"button", "group"}));
    EXPECT_NE(dynamic_cast<HitNode*>(loaded->getChildren()[0]), nullptr);
    EXPECT_EQ(loaded->getDefaultState(), id("Idle"));
    ASSERT_NE(loaded->findState(id("Press")), nullptr);
    EXPECT_EQ(loaded->findState(id("Press"))->getNextState(), id("Idle"));
    EXPECT_EQ(loaded->findState(id("Idle"))->getAnimation(0)->getDuration(), 1000u);
    EXPECT_EQ(loaded->findChildByName("leaf")->getRotation(), vector3df(0, 0, 45));
    EXPECT_EQ(loaded->getTintColor(), 0x80ffffffu);
    ASSERT_TRUE(save(loaded.get(), "second.oscn"));
    // The second file, written from the loaded tree, must match the first byte for byte, so any
    // loss in the properties, states or children would show up here.
    EXPECT_EQ(read("second.oscn"), read("first.oscn"));
    EXPECT_NE(read("first.oscn").find("<?xml"), std::string::npos);
}

TEST_F(SceneFiles, CachedScenesAreCopiesThatPlayTheirDefaultState) {
    CRefPtr<BaseNode> tree = sampleTree();
    ASSERT_TRUE(save(tree.get(), "scene.oscn"));
    CRefPtr<BaseNode> first = load("scene.oscn");
    CRefPtr<BaseNode> second = load("scene.oscn");
    ASSERT_TRUE(first && second);
    // Both loads come from one cache entry, yet each caller gets a node of its own.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(cm->getCachedCount(TypeCodeSceneNode), 1u);
    EXPECT_EQ(first->getPosition().X, 10.0f);  // key 0 of the default state
    EXPECT_EQ(childNames(second.get()), (std::vector<std::string>{"button", "group"}));
}

TEST_F(SceneFiles, ClassOverrideFallsBackToType) {
    struct Case {
        const char* classOverride;
        const char* type;
        bool hit;
        bool made;
    };
    // Each case gives the override, the element's Type, whether a HitNode is expected and whether
    // any node is made; an empty override acts as none, an unknown override falls back to Type, a
    // match with the wrong case counts as unknown, and with Type unknown as well nothing is made.
    const Case cases[] = {
        {nullptr, "HitNode", true, true},  {"", "HitNode", true, true},   {"HitNode", "BaseNode", true, true},
        {"Nope", "HitNode", true, true},   {"Nope", "BaseNode", false, true}, {"hitnode", "Nope", false, false},
    };
    // The root file takes n before the increment and the parent file takes it after, so every file
    // name is new and no cache entry is reused between cases.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classOverride ? c.classOverride : "(none)") + " / " + c.type);
        std::string element = "<SceneNode Type=\"" + std::string(c.type) + "\"";
        if (c.classOverride) element += " ClassOverride=\"" + std::string(c.classOverride) + "\"";
        element += "><Properties><string Name=\"Name\" Value=\"x\"/></Properties></SceneNode>";
        // As the root of a file.
        const std::string file = "root" + std::to_string(n++) + ".oscn";
        write(file, element);
        CRefPtr<BaseNode> root = load(file);
        EXPECT_EQ(bool(root), c.made);
        if (root) {
            EXPECT_EQ(dynamic_cast<HitNode*>(root.get()) != nullptr, c.hit);
        }
        // As a child.
        const std::string parentFile = "parent" + std::to_string(n) + ".oscn";
        // The same element is wrapped in a BaseNode parent, to check that the rules hold for
        // children and not only for roots.
        write(parentFile, "<SceneNode Type=\"BaseNode\">" + element + "</SceneNode>");
        CRefPtr<BaseNode> parent = load(parentFile);
        ASSERT_TRUE(parent);
        // An ASSERT here ends the whole test at the first bad case, because the child is indexed
        // right after.
        ASSERT_EQ(parent->getChildCount(), c.made ? 1u : 0u);
        if (c.made) {
            EXPECT_EQ(dynamic_cast<HitNode*>(parent->getChildren()[0]) != nullptr, c.hit);
        }
        // The child's Name "x" must not land on the parent, even when the child is dropped.
        EXPECT_EQ(parent->getNodeName(), "");  // nothing of the child reaches the parent
    }
}

// The unknown node's properties, state and child all belong to it; skipping it must leave the root
// visible with no Boom state, and "inner" must not be lifted up a level.
TEST_F(SceneFiles, AnUnknownClassIsSkippedWholeWithoutTouchingItsParent) {
    write("scene.oscn",
          "<SceneNode Type=\"BaseNode\">"
          "<SceneNode Type=\"Mystery\"><Properties><bool Name=\"Visible\" Value=\"false\"/></Properties>"
          "<States><State Name=\"Boom\"/></States>"
          "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"inner\"/></Properties></SceneNode>"
          "</SceneNode>"
          "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"after\"/></Properties></SceneNode>"
          "</SceneNode>");
    CRefPtr<BaseNode> root = load("scene.oscn");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->findState(id("Boom")), nullptr);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"after"}));
}

// The later Name wins, but the Position from the first Properties element stays, so a second
// element is laid over the first rather than clearing it.
TEST_F(SceneFiles, TheLaterOfTwoPropertiesElementsWins) {
    write("scene.oscn",
          "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"first\"/>"
          "<vector3d Name=\"Position\" Value=\"1;2;3\"/></Properties>"
          "<Properties><string Name=\"Name\" Value=\"second\"/></Properties></SceneNode>");
    CRefPtr<BaseNode> root = load("scene.oscn");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getNodeName(), "second");
    EXPECT_EQ(root->getPosition(), vector3df(1, 2, 3));
}

// Each self-closing element ends at once, so the elements after it belong to the right parent:
// root gets three children and no states, and "second" gets three states and only its BaseNode
// child, because Mystery is skipped.
TEST_F(SceneFiles, EmptyElementFormsEndWhereTheyStand) {
    write("scene.oscn",
          "<SceneNode Type=\"BaseNode\">"
          "<SceneNode Type=\"HitNode\"/>"
          "<States/>"
          "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"second\"/></Properties>"
          "<States><Properties><string Name=\"DefaultState\" Value=\"Normal\"/></Properties>"
          "<State Name=\"Normal\"/>"
          "<State Name=\"Hover\"><EndAnimator Type=\"SetStates\"/><StartAnimator Type=\"SetProps\"/></State>"
          "<State Name=\"Press\"/></States>"
          "<SceneNode Type=\"Mystery\"/>"
          "<SceneNode Type=\"BaseNode\"><Properties/></SceneNode>"
          "</SceneNode>"
          "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"third\"/></Properties></SceneNode>"
          "</SceneNode>");
    // With the cache off, the states and default state are checked as the file gives them, not
    // after a copy has played them.
    cm->setCacheEnabled(false);
    CRefPtr<BaseNode> root = load("scene.oscn");
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"", "second", "third"}));
    EXPECT_TRUE(root->getStates().empty());
    BaseNode* second = root->getChildren()[1];
    EXPECT_EQ(second->getStates().size(), 3u);
    EXPECT_EQ(second->getDefaultState(), id("Normal"));
    ASSERT_NE(second->findState(id("Hover")), nullptr);
    EXPECT_EQ(second->findState(id("Hover"))->getEndAnimations().size(), 1u);
    EXPECT_EQ(second->getChildCount(), 1u);
}

// File paths resolve against the including file's own folder, parts/, and a File attribute beats
// an element's Type and Properties, so "ignored" never shows up; the missing file is skipped
// without stopping "last".
TEST_F(SceneFiles, FileChildrenComeFromTheirFilesWithOrWithoutAnEndTag) {
    std::filesystem::create_directories(dir / "parts");
    write("parts/part.oscn", "<SceneNode Type=\"HitNode\"><Properties><string Name=\"Name\" Value=\"part\"/>"
                             "</Properties></SceneNode>");
    write("parts/main.oscn",
          "<SceneNode Type=\"BaseNode\">"
          "<SceneNode File=\"part.oscn\"/>"
          "<SceneNode Type=\"BaseNode\" File=\"part.oscn\"><Properties><string Name=\"Name\" Value=\"ignored\"/>"
          "</Properties></SceneNode>"
          "<SceneNode File=\"missing.oscn\"/>"
          "<SceneNode Type=\"BaseNode\"><Properties><string Name=\"Name\" Value=\"last\"/></Properties></SceneNode>"
          "</SceneNode>");
    CRefPtr<BaseNode> root = load("parts/main.oscn");
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root.get()), (std::vector<std::string>{"part", "part", "last"}));
    EXPECT_NE(dynamic_cast<HitNode*>(root->getChildren()[0]), nullptr);
    EXPECT_EQ(root->getNodeName(), "");
    EXPECT_EQ(cm->getPathDepth(), 1u);
}

// A file that includes itself keeps only its plain child, and in the b, c loop c is loaded without
// b again; both are run with the cache on and off, and releaseAll clears the cache between the two
// runs.
TEST_F(SceneFiles, AFileThatIncludesItselfIsRefused) {
    write("self.oscn", "<SceneNode Type=\"BaseNode\"><SceneNode File=\"self.oscn\"/>"
                       "<SceneNode Type=\"BaseNode\"/></SceneNode>");
    write("b.oscn", "<SceneNode Type=\"BaseNode\"><SceneNode File=\"c.oscn\"/></SceneNode>");
    write("c.oscn", "<SceneNode Type=\"BaseNode\"><SceneNode File=\"b.oscn\"/></SceneNode>");
    for (bool cache : {true, false}) {
        SCOPED_TRACE(cache ? "cache on" : "cache off");
        cm->setCacheEnabled(cache);
        LogCapture logs;
        CRefPtr<BaseNode> self = load("self.oscn");
        ASSERT_TRUE(self);
        EXPECT_EQ(self->getChildCount(), 1u);
        EXPECT_TRUE(logs.contains("Scene file includes itself: not loaded again", LogError));
        CRefPtr<BaseNode> b = load("b.oscn");
        ASSERT_TRUE(b);
        ASSERT_EQ(b->getChildCount(), 1u);  // c, without b again
        EXPECT_EQ(b->getChildren()[0]->getChildCount(), 0u);
        cm->releaseAll();
    }
}

// A file that ends while a node is still open gives no tree (a part of it would pass for the
// whole), with a line naming the file; the same file whole loads.
TEST_F(SceneFiles, AFileCutShortGivesNoTree) {
    const std::string whole =
        "<SceneNode Type=\"BaseNode\"><SceneNode Type=\"BaseNode\"><Properties>"
        "<string Name=\"Name\" Value=\"a\"/></Properties></SceneNode></SceneNode>";
    write("whole.oscn", whole);
    // Cuts the text before the first end tag, so both nodes are still open when the file ends.
    write("cut.oscn", whole.substr(0, whole.find("</SceneNode>")));
    LogCapture logs;
    CRefPtr<BaseNode> root = load("whole.oscn");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getChildCount(), 1u);
    EXPECT_FALSE(logs.contains("Scene file ends early: not loaded"));
    EXPECT_FALSE(load("cut.oscn"));
    EXPECT_TRUE(logs.contains("Scene file ends early: not loaded", LogError));
    bool named = false;
    // Besides the message, one line must name the file in its hint.
    for (const auto& line : logs.lines())
        named |= line.text == "Scene file ends early: not loaded" &&
                 line.hint.find("cut.oscn") != std::string::npos;
    EXPECT_TRUE(named);
}

// A file that gives no scene (a flipped or foreign file without a scene node, or one cut
// short) is named by an error, never reported as loaded; asked for again, it is not read again.
TEST_F(SceneFiles, AFileThatGivesNoSceneIsNamedOnceAndNeverLoggedAsLoaded) {
    write("flipped.oscn", "<Properties><string Name=\"Name\" Value=\"a\"/></Properties>");
    LogCapture logs;
    // Three loads but only one error naming the file, so a failed file is remembered and not read
    // again.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(load("flipped.oscn")) << i;
    size_t named = 0;
    for (const auto& line : logs.lines()) {
        EXPECT_NE(line.text, "Loaded scene node") << line.hint;
        if (line.text == "Content file not loaded" && line.level == LogError &&
            line.hint.find("flipped.oscn") != std::string::npos)
            ++named;
    }
    EXPECT_EQ(named, 1u);
}

// The node element of a scene file: its class, its name and its children's elements.
std::string nodeXml(const char* type, const char* name, const std::string& children = "") {
    // Every node is given a name, which the contract cases use as the path segments of the tree.
    return std::string("<SceneNode Type=\"") + type + "\"><Properties><string Name=\"Name\" " +
           "Value=\"" + name + "\"/></Properties>" + children + "</SceneNode>";
}

// The hints of the log lines with the text, in their order.
std::vector<std::string> hintsOf(const LogCapture& logs, const char* text) {
    // Every line with the text must be an error; the hints are returned in log order so that order
    // can be compared as well.
    std::vector<std::string> hints;
    for (const auto& line : logs.lines())
        if (line.text == text) {
            EXPECT_EQ(line.level, LogError) << line.hint;
            hints.push_back(line.hint);
        }
    return hints;
}

// A file that a scene contract names is checked against it as it is read: each node the contract
// lists that the tree lacks, or holds of another kind, is an error naming the file and the node's
// path, and the tree loads; without a node the contract marks as the screen's way on or off the
// file is refused (each lack still named), unless a key of the screen gives that way too: such a
// node is named as any other and the tree loads. A control's contract is checked at each node of
// its class, named with it. A file no contract names, or any file while there are no contracts,
// is read as it is.
TEST_F(SceneFiles, AFileIsCheckedAgainstTheContractsThatNameIt) {
    // The tree is Screen, then Body, then Ok, Back, Label, Card with a Price child, and Bare.
    const std::string screen =
        nodeXml("BaseNode", "Screen",
                nodeXml("BaseNode", "Body",
                        nodeXml("HitNode", "Ok") + nodeXml("HitNode", "Back") +
                            nodeXml("BaseNode", "Label") +
                            nodeXml("HitNode", "Card", nodeXml("BaseNode", "Price")) +
                            nodeXml("HitNode", "Bare")));
    // The screen's text with the first node of the name renamed, or made a plain node.
    const auto renamed = [&screen](const std::string& name) {
        const std::string at = "Value=\"" + name + "\"";
        return screen.substr(0, screen.find(at)) + "Value=\"" + name + "Renamed\"" +
               screen.substr(screen.find(at) + at.size());
    };
    // Only swaps a HitNode whose element nodeXml built with no children, such as Ok or Back, for a
    // BaseNode of the same name.
    const auto plain = [&screen](const std::string& name) {
        const std::string element = nodeXml("HitNode", name.c_str());
        return screen.substr(0, screen.find(element)) + nodeXml("BaseNode", name.c_str()) +
               screen.substr(screen.find(element) + element.size());
    };
    const char* binds = "Scene file lacks a node its screen binds";
    const char* refused = "Scene file lacks its screen's way on or off: not loaded";
    const std::string label = ": Body/Label is a BaseNode";
    // Label is a BaseNode where the contract wants a HitNode, and Gone is never present, so every
    // case that still has Body names both.
    const struct {
        const char* file;
        std::string text;
        bool loads;
        std::vector<std::string> bound;  // the hints after the file's name
        std::vector<std::string> ways;
    } cases[] = {
        {"screen.oscn", screen, true,
         {label, ": Body/Gone", ": Ok: Price", ": Back: Price", ": Bare: Price"}, {}},
        // The way a key gives as well: named, and the file loads.
        {"noback.oscn", renamed("Back"), true, {": Body/Back", label, ": Body/Gone"}, {}},
        {"plainback.oscn", plain("Back"), true,
         {": Body/Back is a BaseNode", label, ": Body/Gone"}, {}},
        // The way no key gives: refused.
        {"noway.oscn", renamed("Ok"), false, {label, ": Body/Gone"}, {": Body/Ok"}},
        {"plainway.oscn", plain("Ok"), false, {label, ": Body/Gone"},
         {": Body/Ok is a BaseNode"}},
        // Both lost with the node that holds them: refused for the one no key gives.
        {"nobody.oscn", renamed("Body"), false,
         {": Body", ": Body/Back", ": Body/Label", ": Body/Gone"}, {": Body/Ok"}},
    };
    std::vector<std::string> files;
    for (const auto& c : cases) {
        write(c.file, c.text);
        // Contracts are matched against the full paths, and each expected hint starts with that
        // same path.
        files.push_back(path(c.file).c_str());
    }
    write("other.oscn", screen);
    // Ok is marked Way and Back KeyedWay, so losing Ok refuses the file while losing Back only
    // logs it.
    const auto screenContract = [](const std::string& name) {
        return SSceneContract{name.c_str(),
                              nullptr,
                              {{"Body", NodeTypeBase},
                               {"Body/Ok", HitNode::TypeId, EContractNeed::Way},
                               {"Body/Back", HitNode::TypeId, EContractNeed::KeyedWay},
                               {"Body/Label", HitNode::TypeId},
                               {"Body/Gone", NodeTypeBase}},
                              {}};
    };
    std::vector<SSceneContract> contracts;
    for (const std::string& file : files) contracts.push_back(screenContract(file));
    // A control's contract on the first file.
    contracts.push_back({files[0].c_str(), "HitNode", {{"Price", NodeTypeBase}}, {}});
    CSceneNodeProcessor* processor = CSceneNodeProcessor::of(processors);
    ASSERT_NE(processor, nullptr);
    // The processor is given the address of this local vector, and it is set back to nullptr
    // below, before the vector goes out of scope.
    processor->setContracts(&contracts);

    LogCapture logs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        logs.clear();
        EXPECT_EQ(static_cast<bool>(load(cases[i].file)), cases[i].loads);
        // The whole tree is checked, a way missing or not, in the contracts' order.
        std::vector<std::string> bound, ways;
        for (const std::string& hint : cases[i].bound) bound.push_back(files[i] + hint);
        for (const std::string& hint : cases[i].ways) ways.push_back(files[i] + hint);
        EXPECT_EQ(hintsOf(logs, binds), bound);
        EXPECT_EQ(hintsOf(logs, refused), ways);
        // Each refused file adds exactly one "Content file not loaded" line, naming it.
        EXPECT_EQ(hintsOf(logs, "Content file not loaded"),
                  cases[i].loads ? std::vector<std::string>{} : std::vector<std::string>{files[i]});
    }

    logs.clear();
    // The same text under a name no contract lists loads with no checks at all.
    EXPECT_TRUE(load("other.oscn"));
    EXPECT_TRUE(hintsOf(logs, binds).empty());
    processor->setContracts(nullptr);
    // The cached refusal of noway.oscn would otherwise be returned again even now that there are
    // no contracts.
    cm->releaseAll();  // the refusal is forgotten with the cache
    EXPECT_TRUE(load("noway.oscn"));
    EXPECT_TRUE(hintsOf(logs, refused).empty());
}

TEST_F(SceneFiles, DeepNestingIsCutWithALogLine) {
    std::string xml;
    // 5000 open elements are followed by 5000 closing ones; the root still loads, and the depth
    // cut is logged rather than failing the file.
    for (int i = 0; i < 5000; ++i) xml += "<SceneNode Type=\"BaseNode\">";
    for (int i = 0; i < 5000; ++i) xml += "</SceneNode>";
    write("deep.oscn", xml);
    LogCapture logs;
    CRefPtr<BaseNode> root = load("deep.oscn");
    ASSERT_TRUE(root);
    EXPECT_TRUE(logs.contains("Scene nodes nested too deeply: the inner nodes are left out", LogError));
}

TEST_F(SceneFiles, OnlyNodesAreSavedAndAFailedSaveLeavesNoFile) {
    FakeContentManager other;
    // A resource of the right type code that comes from another manager and is not a node.
    CResource* notANode = other.add("x", TypeCodeSceneNode);
    EXPECT_FALSE(save(static_cast<BaseNode*>(nullptr), "none.oscn"));
    EXPECT_FALSE(cm->saveContent(TypeCodeSceneNode, notANode, path("fake.oscn"), nullptr));
    // Neither failed save may leave behind a file, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "fake.oscn"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none.oscn"));
}

TEST_F(SceneFiles, AnInternalNodeIsNotWritten) {
    CRefPtr<BaseNode> root = newNode("root");
    CRefPtr<BaseNode> instance = newNode("instance");
    instance->setInternal(true);
    root->addChild(instance.get());
    newNode("child", root.get());
    XmlBuffer buffer;
    ASSERT_TRUE(root->saveXml(buffer.writer().get()));
    // The internal child is left out of the XML while its sibling is written.
    EXPECT_EQ(buffer.text().find("instance"), std::string::npos);
    EXPECT_NE(buffer.text().find("child"), std::string::npos);
    // The internal child is still attached to root, so removing it succeeds.
    EXPECT_TRUE(root->removeChild(instance.get()));
}

TEST_F(SceneFiles, LoadingReplacesChildrenAndStatesAndStatesWithoutDefaultWriteNoProperties) {
    CRefPtr<BaseNode> node = newNode("old");
    newNode("oldChild", node.get());
    node->addState(animatorWith("OldState").get());
    node->setDefaultState(id("OldState"));
    CRefPtr<CXmlReader> reader = readerAtFirstElement(
        "<SceneNode Type=\"BaseNode\"><States><State Name=\"New\"/><State Name=\"New\" NextState=\"X\"/></States>"
        "<SceneNode Type=\"BaseNode\"/></SceneNode>");
    // Loading into a node that already has content replaces its children and states and clears its
    // default state to -1, rather than adding to them.
    ASSERT_TRUE(node->loadXml(reader.get(), &CNodeFactory::instance()));
    EXPECT_EQ(node->getChildCount(), 1u);
    EXPECT_EQ(node->findChildByName("oldChild"), nullptr);
    EXPECT_EQ(node->findState(id("OldState")), nullptr);
    EXPECT_EQ(node->getDefaultState(), -1);
    ASSERT_NE(node->findState(id("New")), nullptr);
    // The second state called New is dropped, so the NextState of X never takes effect.
    EXPECT_EQ(node->findState(id("New"))->getNextState(), -1);  // the first of two stays
    XmlBuffer buffer;
    ASSERT_TRUE(node->saveXml(buffer.writer().get()));
    EXPECT_NE(buffer.text().find("<States>"), std::string::npos);
    // A States element is still written, but with no Properties holding a DefaultState, since none
    // is set.
    EXPECT_EQ(buffer.text().find("DefaultState"), std::string::npos);
}

// ---- Factory and processors ----

TEST(NodeFactory, RegistriesAreSeparateExactAndKeepTheFirstCreator) {
    // This is the same singleton the fixture registers into, so registrations made here are seen
    // by every later test.
    CNodeFactory& factory = CNodeFactory::instance();
    const CCreationContext context(nullptr, "made");
    CRefPtr<BaseNode> node = CRefPtr<BaseNode>::fromRaw(factory.createNode(L"BaseNode", context));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->getReferenceCount(), 1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getCreationContext().getNameId(), context.getNameId());
    // Names must match exactly: a different case, or a name registered only as an object, makes no
    // node.
    EXPECT_EQ(factory.createNode(L"basenode", context), nullptr);
    EXPECT_EQ(factory.createNode(L"KeyFrame", context), nullptr);
    EXPECT_EQ(factory.createObject(L"BaseNode", context), nullptr);
    // The animation classes are made only through createObject, and each one reports the type name
    // it was made under.
    for (const wchar_t* type : {L"KeyFrame", L"SetProps", L"SetStates"}) {
        IReferenceCounted* object = factory.createObject(type, context);
        auto* animation = dynamic_cast<animation::Base*>(object);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->getTypeName(), type);
        object->drop();
    }
    // A second creator for BaseNode is refused, so the later createNode still gives a plain
    // BaseNode and later tests are not affected.
    factory.registerNodeClass(L"BaseNode", &HitNode::create);
    CRefPtr<BaseNode> again = CRefPtr<BaseNode>::fromRaw(factory.createNode(L"BaseNode", context));
    EXPECT_EQ(dynamic_cast<HitNode*>(again.get()), nullptr);
}

TEST(ContentProcessorsRegistration, ProcessorsInTheirOrderAndDuplicatesAreRefused) {
    CFileSystem* fs = new CFileSystemLinux();
    // Builds the full default set of processors, with nullptr for its first two arguments.
    CContentProcessorsManager* manager = createContentProcessors(nullptr, nullptr, fs);
    std::vector<u32> order;
    for (u32 i = 0; i < manager->getProcessorCount(); ++i) order.push_back(manager->getProcessorAt(i)->getTypeCode());
    EXPECT_EQ(order, (std::vector<u32>{TypeCodeTexture, TypeCodeAtlasTexture, TypeCodeAtlasCollection,
                                       TypeCodeImage, TypeCodeSceneNode, TypeCodeFont,
                                       TypeCodeParticleCollection, TypeCodeEmitter, TypeCodeSound,
                                       TypeCodeSoundPack}));
    LogCapture logs;
    IContentProcessor* first = manager->getProcessor(TypeCodeSceneNode);
    auto* second = new CSceneNodeProcessor(fs, &CNodeFactory::instance());
    // A duplicate type code is refused: the first processor stays registered, one line names the
    // type code, and the refused processor keeps a count of 1, so the drop below frees it.
    manager->registerProcessor(second);
    EXPECT_EQ(manager->getProcessor(TypeCodeSceneNode), first);
    EXPECT_EQ(second->getReferenceCount(), 1);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].hint, "IContentProcessor for the type #1685024371 is already present");
    second->drop();
    manager->drop();
    fs->drop();
}

}  // namespace
