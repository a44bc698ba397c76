// Every committed scene file read, written and read again: what a file sets reaches its nodes (each
// value it gives is the one the node's property row holds), the engine's writing reads back into a
// tree that writes the same bytes, and a copy of the tree writes them too. Part of the asset lint:
// the content is the one AssetLintTest.cpp loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/CContentManager.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneFile.h"
#include "engine/scene/SceneXml.h"
#include "game/app/GNodeClassRegistration.h"
#include "tests/assets/AssetLintWorld.h"
#include "tests/support/TestSupport.h"

namespace oskel::test {
namespace {

namespace fs = std::filesystem;

const fs::path RoundTripAssets = fs::path(BRASQUEL_SOURCE_DIR) / "assets";

// Files whose copy does not write what the file does, with the reason: the copy of a node with a
// default state plays that state, which sets the node's parts (the templates' pop-ups start
// hidden and scaled down). The check fails on an entry whose copy writes the same.
struct SCopyPlaysAState {
    const char* file;
    const char* reason;
};
const SCopyPlaysAState CopiesThatPlayTheirStates[] = {
    {"scenes/TemplateCollection.oscn", "its templates' default states move and hide their parts"},
};

std::vector<std::string> sceneFiles() {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(RoundTripAssets))
        if (entry.is_regular_file() && entry.path().extension() == ".oscn")
            files.push_back(fs::relative(entry.path(), RoundTripAssets).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The tree as the engine's writer writes a file: the header, then the root's element.
std::string written(const BaseNode& root) {
    CRefPtr<CVirtualFile> file = makeRef<CVirtualFile>(stringc("written.oscn"));
    {
        CXmlWriter writer(file.get());
        writer.writeXMLHeader();
        if (!root.saveXml(&writer)) return std::string();
    }
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    file->seek(0);
    file->read(bytes.data(), static_cast<u32>(bytes.size()));
    return bytes;
}

// A tree read from written bytes as the scene-node processor reads a file.
CRefPtr<BaseNode> readBack(const std::string& bytes, IContentManager* content) {
    u8* buffer = new u8[bytes.size()];
    std::memcpy(buffer, bytes.data(), bytes.size());
    CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(buffer, static_cast<s32>(bytes.size()),
                                                     stringc("written.oscn"), true);
    CRefPtr<CXmlReader> reader = makeRef<CXmlReader>(file.get());
    while (reader->read() && !isElementStart(reader.get(), L"SceneNode")) {
    }
    CRefPtr<BaseNode> root = CRefPtr<BaseNode>::fromRaw(
        CSceneFile::createNode(reader.get(), &CNodeFactory::instance(), CCreationContext(content, "")));
    if (root && !root->loadXml(reader.get(), &CNodeFactory::instance())) return nullptr;
    return root;
}

bool isResourceType(const std::string& type) {
    return type == "atlasTexture" || type == "font" || type == "sound";
}

// Compares the values a file's SceneNode element (the reader stands on it) gives with the values
// its node holds, and goes on with its children; a child taken from another file is that file's
// to check.
class FileValues {
public:
    FileValues(std::string file, std::vector<std::string>& problems)
        : m_file(std::move(file)), m_folder(fs::path(m_file).parent_path()), m_problems(problems) {}

    void check(CXmlReader* reader, const BaseNode* node, const std::string& path) {
        if (reader->isEmptyElement()) return;
        size_t child = 0;
        while (reader->read()) {
            if (isElementEnd(reader, L"SceneNode")) break;
            if (reader->getNodeType() != XmlNodeElement) continue;
            if (isElementStart(reader, L"Properties")) {
                checkValues(reader, node, path);
            } else if (isElementStart(reader, L"SceneNode")) {
                const std::vector<BaseNode*>& children = node->getChildren();
                if (child >= children.size()) {
                    m_problems.push_back(m_file + ": " + path + " has fewer children than the file");
                    skipXmlElement(reader);
                } else if (!reader->getAttributeValue(L"File").empty()) {
                    skipXmlElement(reader);
                } else {
                    const BaseNode* next = children[child];
                    check(reader, next, path + "/" + next->getNodeName().c_str());
                }
                ++child;
            } else {
                skipXmlElement(reader);
            }
        }
    }

private:
    void checkValues(CXmlReader* reader, const BaseNode* node, const std::string& path) {
        if (reader->isEmptyElement()) return;
        while (reader->read() && !isElementEnd(reader, L"Properties")) {
            if (reader->getNodeType() != XmlNodeElement) continue;
            const std::string type = toUtf8(reader->getNodeName().c_str());
            const std::string name = toUtf8(reader->getAttributeValue(L"Name").c_str());
            const stringw textW = reader->getAttributeValue(L"Value");
            const std::string text = toUtf8(textW.c_str());
            if (!reader->isEmptyElement()) skipXmlElement(reader);  // lists and nested sets
            if (type == "stringwArray" || type == "properties") continue;
            const CPropertyDescriptor* row = rowOf(*node, name);
            if (!row) {
                // The game's classes may read properties of their own by hand; every property of
                // the engine's classes is a row.
                if (!brasquel::isGameNodeClass(node->getClassName()))
                    m_problems.push_back(m_file + ": " + path + " " + name + " is read by no row of " +
                                         toUtf8(node->getClassName().c_str()));
                continue;
            }
            const PropertyGetter getter = row->fileGetter ? row->fileGetter : row->getter;
            CRefPtr<IPropertyData> value = getter(node);
            if (value && sameValue(*value, type, textW)) continue;
            m_problems.push_back(m_file + ": " + path + " " + name + " is " +
                                 (value ? toUtf8(value->getValueStringW().c_str()) : "(none)") +
                                 ", the file gives " + text);
        }
    }

    // The file's text names the held value: a resource by its path from the file's folder, any
    // other value as its type reads the text (so that a number the type cannot hold exactly
    // stands for the value it reads as).
    bool sameValue(const IPropertyData& value, const std::string& type, const stringw& text) const {
        if (isResourceType(type))
            return toUtf8(value.getValueStringW().c_str()) ==
                   (m_folder / toUtf8(text.c_str())).lexically_normal().generic_string();
        if (toUtf8(value.getTypeName().c_str()) != type) return false;
        CRefPtr<IPropertyData> given = value.clone();
        given->setValueStringW(text.c_str());
        return given->equals(&value);
    }

    static const CPropertyDescriptor* rowOf(const BaseNode& node, const std::string& fileName) {
        for (const CPropertyDescriptor& row : node.getPropertyTable())
            if (row.fileName == fileName.c_str()) return &row;
        return nullptr;
    }

    std::string m_file;
    fs::path m_folder;
    std::vector<std::string>& m_problems;
};


TEST(SceneRoundTrip, EveryCommittedSceneFileReadsWritesAndReadsBackTheSame) {
    const SAssetLintWorld& world = assetLintWorld();
    ASSERT_NE(world.content, nullptr);
    const std::vector<std::string> files = sceneFiles();
    ASSERT_FALSE(files.empty());
    std::vector<std::string> problems;
    std::vector<std::string> copiesPlaying;
    for (const std::string& file : files) {
        CResource* loaded = world.content->getContentByPath(TypeCodeSceneNode, stringc(file.c_str()), false);
        if (!loaded || loaded->getTypeCode() != TypeCodeSceneNode) {
            problems.push_back(file + ": does not load as a scene node");
            if (loaded) loaded->drop();
            continue;
        }
        CRefPtr<BaseNode> root = CRefPtr<BaseNode>::fromRaw(static_cast<BaseNode*>(loaded));

        // What the file gives is what the nodes hold.
        CRefPtr<CXmlReader> reader = CRefPtr<CXmlReader>::fromRaw(world.files->createXmlReader(stringc(file.c_str())));
        while (reader && reader->read() && !isElementStart(reader.get(), L"SceneNode")) {
        }
        if (!reader || !isElementStart(reader.get(), L"SceneNode"))
            problems.push_back(file + ": has no root element");
        else
            FileValues(file, problems).check(reader.get(), root.get(), root->getNodeName().c_str());

        // The engine's form reads back into a tree that writes the same bytes.
        const std::string once = written(*root);
        CRefPtr<BaseNode> back = readBack(once, world.content);
        if (!back) {
            problems.push_back(file + ": its written form does not read back");
            continue;
        }
        if (written(*back) != once) problems.push_back(file + ": written, read back and written again, it differs");

        // A copy writes what the tree does.
        CRefPtr<BaseNode> copy = CRefPtr<BaseNode>::fromRaw(root->clone(nullptr, nullptr));
        if (!copy || written(*copy) != once) copiesPlaying.push_back(file);
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);

    std::vector<std::string> listed;
    for (const SCopyPlaysAState& entry : CopiesThatPlayTheirStates) listed.push_back(entry.file);
    EXPECT_EQ(copiesPlaying, listed) << "files whose copy writes otherwise than the file, against the list";
}

}  // namespace
}  // namespace oskel::test
