// A node property declared by its member and one row of its class's table: saved when it is not
// at its default, loaded, copied with the node, read back from a scene file; and the facets of a
// row's file form (order, names, when it is written, how a file and a copy set it).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlWriter.h"
#include "engine/properties/CPropertySet.h"
#include "engine/properties/PropertyTableBuilder.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneFile.h"
#include "tests/io/XmlTestUtils.h"
#include "tests/scene/NodeTestSupport.h"

using namespace oskel;
using namespace oskel::test;

// The test's node classes (named, so that the statics the class macro defines for the
// registration stay in use however the tests take them).
namespace oskel::test::rows {

constexpr s32 TestNodeTypeDial = 90;
constexpr s32 TestNodeTypeGauge = 91;

// A node class of its own with one property: the member and its row, nothing else.
class DialNode : public BaseNode {
public:
    static constexpr f32 DefaultTurns = 1.5f;

    explicit DialNode(const CCreationContext& context, BaseNode* parent = nullptr,
                      SceneManager* manager = nullptr)
        : BaseNode(context, parent, manager) {}
    OSKEL_NODE_CLASS()
    const CPropertyTable& getPropertyTable() const override {
        static const CPropertyTable table = [this] {
            CPropertyTable t = BaseNode::getPropertyTable();
            TPropertyTableBuilder<DialNode>(t).field<&DialNode::m_turns>("Turns").saved(DefaultTurns);
            return t;
        }();
        return table;
    }

    f32 m_turns = DefaultTurns;
};

OSKEL_DEFINE_NODE_CLASS(DialNode, TestNodeTypeDial, BaseNode)

}  // namespace oskel::test::rows

namespace {

using oskel::test::rows::DialNode;

std::vector<std::string> namesIn(const CPropertySet& set) {
    std::vector<std::string> names;
    for (u32 i = 0; i < set.getPropertyCount(); ++i) names.push_back(set.getPropertyName(i).c_str());
    return names;
}

std::string written(const BaseNode& node) {
    CRefPtr<CVirtualFile> file = makeRef<CVirtualFile>(stringc("dial.oscn"));
    {
        CXmlWriter writer(file.get());
        writer.writeXMLHeader();
        EXPECT_TRUE(node.saveXml(&writer));
    }
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    file->seek(0);
    file->read(bytes.data(), static_cast<u32>(bytes.size()));
    return bytes;
}

TEST(PropertyRows, ANewPropertyIsItsMemberAndOneRow) {
    CRefPtr<DialNode> dial = makeRef<DialNode>(CCreationContext());
    // A run-time property after the base's rows.
    const CPropertyTable& table = dial->getPropertyTable();
    ASSERT_EQ(table.size(), makeRef<BaseNode>(CCreationContext())->getPropertyTable().size() + 1);
    EXPECT_EQ(table.back().name, "Turns");
    dial->setPropertyByName("Turns", makePropertyDataFloat(2.0f));
    EXPECT_EQ(dial->m_turns, 2.0f);

    // Saved after the base's values, only when it is not at its default.
    dial->setNameId(id("Dial"));
    CRefPtr<CPropertySet> set = makeRef<CPropertySet>();
    dial->saveProperties(set.get());
    EXPECT_EQ(namesIn(*set), (std::vector<std::string>{"Name", "Turns"}));
    EXPECT_EQ(unboxPropertyFloat(set->getProperty("Turns").get()), 2.0f);
    CRefPtr<DialNode> plain = makeRef<DialNode>(CCreationContext());
    CRefPtr<CPropertySet> none = makeRef<CPropertySet>();
    plain->saveProperties(none.get());
    EXPECT_EQ(none->getPropertyCount(), 0u);

    // Loaded when the set holds it; a value of another type loads as zero.
    plain->loadProperties(set.get());
    EXPECT_EQ(plain->m_turns, 2.0f);
    CRefPtr<CPropertySet> other = makeRef<CPropertySet>();
    other->addInt("Turns", 3);
    plain->loadProperties(other.get());
    EXPECT_EQ(plain->m_turns, 0.0f);
    plain->loadProperties(none.get());
    EXPECT_EQ(plain->m_turns, 0.0f);

    // Copied with the node and with a node below a copied parent.
    CRefPtr<BaseNode> parent = makeRef<BaseNode>(CCreationContext());
    parent->addChild(dial.get());
    CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(parent->clone(nullptr, nullptr));
    ASSERT_EQ(copy->getChildCount(), 1u);
    auto* copied = dynamic_cast<DialNode*>(copy->getChildren()[0]);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->m_turns, 2.0f);
    CRefPtr<BaseNode> alone = CRefPtr<BaseNode>::fromRaw(dial->clone(nullptr, nullptr));
    EXPECT_EQ(static_cast<DialNode*>(alone.get())->m_turns, 2.0f);

    // A scene file written and read again through a factory that knows the class.
    CNodeFactory factory;
    const SNodeClass row = nodeClassOf<DialNode>();
    registerNodeClasses(factory, &row, 1);
    const std::string bytes = written(*parent);
    CRefPtr<CXmlReader> reader = readerOf(bytes);
    while (reader->read() && reader->getNodeType() != XmlNodeElement) {
    }
    CRefPtr<BaseNode> read =
        CRefPtr<BaseNode>::fromRaw(CSceneFile::createNode(reader.get(), &factory, CCreationContext()));
    ASSERT_TRUE(read);
    ASSERT_TRUE(read->loadXml(reader.get(), &factory));
    ASSERT_EQ(read->getChildCount(), 1u);
    auto* back = dynamic_cast<DialNode*>(read->getChildren()[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getNodeName(), "Dial");
    EXPECT_EQ(back->m_turns, 2.0f);
    EXPECT_EQ(written(*read), bytes);
}

}  // namespace

namespace oskel::test::rows {

// A node class whose rows use every facet of the file form; its setters log their calls.
class GaugeNode : public BaseNode {
public:
    static constexpr s32 DefaultHigh = 10;

    explicit GaugeNode(const CCreationContext& context, BaseNode* parent = nullptr,
                       SceneManager* manager = nullptr)
        : BaseNode(context, parent, manager) {}
    OSKEL_NODE_CLASS()
    const CPropertyTable& getPropertyTable() const override {
        static const CPropertyTable table = [this] {
            CPropertyTable t = BaseNode::getPropertyTable();
            TPropertyTableBuilder<GaugeNode>(t)
                .field<&GaugeNode::m_low, &GaugeNode::setLow>("Low").saved().loadedIntoMember()
                .field<&GaugeNode::m_high, &GaugeNode::setHigh>("High").saved(DefaultHigh)
                .field<&GaugeNode::m_label, &GaugeNode::setLabel>("Label")
                    .saved()
                    .savedAfter("Mode")
                    .loadedWith<CNarrowTextBox>()
                    .copiedBySetter()
                .field<&GaugeNode::m_mode, &GaugeNode::setMode>("Mode")
                    .savedIf<&GaugeNode::isModeSaved>()
                    .loadedAfter("Level")
                .accessors<&GaugeNode::getLevel, &GaugeNode::setLevel>("Level")
                    .savedAlways()
                    .storedIn<&GaugeNode::m_level>()
                .field<&GaugeNode::m_marks>("Marks").saved().savedAs("MarkCount").copiedBy<&GaugeNode::copyMarksFrom>()
                .field<&GaugeNode::m_cache>("Cache").saved().copiedByHand()
                .field<&GaugeNode::m_spare>("Spare");
            return t;
        }();
        return table;
    }

    // The low end stays below the high end.
    void setLow(s32 low) {
        calls.push_back("setLow");
        if (low < m_high) m_low = low;
    }
    void setHigh(s32 high) {
        calls.push_back("setHigh");
        m_high = high;
    }
    void setLabel(const stringc& label) {
        calls.push_back("setLabel");
        m_label = label;
    }
    void setMode(s32 mode) {
        calls.push_back("setMode");
        m_mode = mode;
    }
    // Reading the level at run time answers the level in use, twice the stored one.
    s32 getLevel() const { return m_level * 2; }
    void setLevel(s32 level) {
        calls.push_back("setLevel");
        m_level = level;
    }
    static bool isModeSaved(s32 mode) { return mode == 1 || mode == 3; }
    void copyMarksFrom(const GaugeNode& source) {
        calls.push_back("copyMarksFrom");
        m_marks = source.m_marks;
    }

    s32 m_low = 0;
    s32 m_high = DefaultHigh;
    stringc m_label;
    s32 m_mode = 0;
    s32 m_level = 0;
    s32 m_marks = 0;
    s32 m_cache = 0;
    s32 m_spare = 0;
    std::vector<std::string> calls;
};

OSKEL_DEFINE_NODE_CLASS(GaugeNode, TestNodeTypeGauge, BaseNode)

}  // namespace oskel::test::rows

namespace {

using oskel::test::rows::GaugeNode;

TEST(PropertyRows, TheFacetsOrderNameAndGateTheFileFormAndTheCopy) {
    // Saving: table order but Label right after Mode; Mode only when its test says so; Level
    // always, as stored; Marks under its file name; Spare never.
    CRefPtr<GaugeNode> gauge = makeRef<GaugeNode>(CCreationContext());
    CRefPtr<CPropertySet> set = makeRef<CPropertySet>();
    gauge->saveProperties(set.get());
    EXPECT_EQ(namesIn(*set), (std::vector<std::string>{"Level"}));
    gauge->m_low = 4;
    gauge->m_high = 20;
    gauge->m_label = "Fuel";
    gauge->m_mode = 2;
    gauge->m_level = 7;
    gauge->m_marks = 5;
    gauge->m_cache = 6;
    gauge->m_spare = 8;
    set = makeRef<CPropertySet>();
    gauge->saveProperties(set.get());
    EXPECT_EQ(namesIn(*set), (std::vector<std::string>{"Low", "High", "Label", "Level", "MarkCount", "Cache"}));
    EXPECT_EQ(unboxPropertyInt(set->getProperty("Level").get()), 7);
    EXPECT_EQ(gauge->getPropertyByName("Level")->getValueString(), "14");
    gauge->m_mode = 3;
    gauge->m_label = "";
    set = makeRef<CPropertySet>();
    gauge->saveProperties(set.get());
    EXPECT_EQ(namesIn(*set), (std::vector<std::string>{"Low", "High", "Mode", "Level", "MarkCount", "Cache"}));
    gauge->m_label = "Fuel";
    set = makeRef<CPropertySet>();
    gauge->saveProperties(set.get());
    EXPECT_EQ(namesIn(*set),
              (std::vector<std::string>{"Low", "High", "Mode", "Label", "Level", "MarkCount", "Cache"}));

    // Loading: Low into its member (past the setter's check against High), the others through
    // their setters, Mode after Level; Label from a value of another type; Marks by its file
    // name only; Spare not at all.
    CRefPtr<CPropertySet> file = makeRef<CPropertySet>();
    file->addInt("Mode", 1);
    file->addInt("Low", 30);
    file->addInt("Level", 9);
    file->addStringW("Label", L"Oil");
    file->addInt("Marks", 11);
    file->addInt("MarkCount", 12);
    file->addInt("Spare", 13);
    CRefPtr<GaugeNode> loaded = makeRef<GaugeNode>(CCreationContext());
    loaded->loadProperties(file.get());
    EXPECT_EQ(loaded->calls, (std::vector<std::string>{"setLabel", "setLevel", "setMode"}));
    EXPECT_EQ(loaded->m_low, 30);
    EXPECT_EQ(loaded->m_label, "Oil");
    EXPECT_EQ(loaded->m_level, 9);
    EXPECT_EQ(loaded->m_mode, 1);
    EXPECT_EQ(loaded->m_marks, 12);
    EXPECT_EQ(loaded->m_spare, 0);
    // At run time the row keeps the setters' convention: another type sets zero of the type.
    loaded->setPropertyByName("Label", makePropertyDataStringW(L"Gas"));
    EXPECT_EQ(loaded->m_label, "");

    // Copying: members as they are, Label through its setter, Marks through its copier, Level as
    // stored, Cache left to the class; from a node of another class nothing of the gauge's.
    CRefPtr<GaugeNode> copy = CRefPtr<GaugeNode>::fromRaw(static_cast<GaugeNode*>(gauge->clone(nullptr, nullptr)));
    EXPECT_EQ(copy->calls, (std::vector<std::string>{"setLabel", "copyMarksFrom"}));
    EXPECT_EQ(copy->m_low, 4);
    EXPECT_EQ(copy->m_high, 20);
    EXPECT_EQ(copy->m_label, "Fuel");
    EXPECT_EQ(copy->m_mode, 3);
    EXPECT_EQ(copy->m_level, 7);
    EXPECT_EQ(copy->m_marks, 5);
    EXPECT_EQ(copy->m_cache, 0);
    EXPECT_EQ(copy->m_spare, 0);
    CRefPtr<BaseNode> plain = makeRef<BaseNode>(CCreationContext());
    plain->setNameId(id("Plain"));
    CRefPtr<GaugeNode> target = makeRef<GaugeNode>(CCreationContext());
    target->m_high = 3;
    target->copyFrom(plain.get(), nullptr);
    EXPECT_EQ(target->getNodeName(), "Plain");
    EXPECT_EQ(target->m_high, 3);
    EXPECT_TRUE(target->calls.empty());
}

}  // namespace
