// Writes seed files for the scene fuzz target into the folder given as the argument: a tree
// with properties, states and key frames written by the engine's own writer, and a few
// hand-made documents (empty elements, File children, unknown classes, looping keys), and the
// tree's file with bytes flipped.
#include <cstdlib>
#include <cstdio>
#include <string>

#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlWriter.h"
#include "engine/scene/animation/Animator.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/animation/KeyFrame.h"
#include "engine/scene/animation/SetProps.h"
#include "engine/properties/CPropertyData.h"

using namespace oskel;

namespace {

// Gives true only when the file opens, every byte is written and the close succeeds; a folder that
// cannot be written to makes the seeds' run end with 1.
bool save(const std::string& folder, const char* name, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string written(const BaseNode& node) {
    // The writer lives in its own block, so it is released before the file's size is taken and its
    // bytes are read back from position 0.
    CRefPtr<CVirtualFile> file = makeRef<CVirtualFile>("seed.oscn");
    {
        CRefPtr<CXmlWriter> writer = makeRef<CXmlWriter>(file.get());
        writer->writeXMLHeader();
        if (!node.saveXml(writer.get())) std::abort();  // a seed must be a whole file
    }
    std::string bytes(static_cast<size_t>(file->getSize()), '\0');
    file->seek(0);
    // An empty result skips the read, since &bytes[0] has no storage behind it.
    if (!bytes.empty()) file->read(&bytes[0], static_cast<u32>(bytes.size()));
    return bytes;
}

// Builds the tree written to tree.oscn: a root with an Idle state (key frames on Position and
// TintColor, plus a start animation setting Visible) and a Press state that moves on to Idle and
// whose end animation sets states by the names a and b; then two children with those names, each
// with a grandchild.
CRefPtr<BaseNode> tree() {
    CRefPtr<BaseNode> root = makeRef<BaseNode>(CCreationContext());
    root->setNameId(CNameId("root").getId());
    root->setPosition(vector3df(10, 20, 1));
    auto frames = makeRef<animation::KeyFrame>();
    CRefPtr<CPropertySet> set = makeRef<CPropertySet>();
    set->addVector3d("Position", vector3df(0, 0, 0));
    set->addColor("TintColor", irr::video::SColor(0xffffffffu));
    frames->setProperties(set.get());
    // Keys 1 and 2 share time 200; key 1 alone has glide 0 and key 2 alone has gotoKey 0, the rest
    // carry -1. The values grow with k: Position x is 0, 10 and 20, and the colour is 0xff000000,
    // 0xff404040 and 0xff808080.
    const u32 times[] = {0, 200, 200};
    for (u32 k = 0; k < 3; ++k) {
        animation::KeyFrameKey key;
        key.t = times[k];
        key.glide = k == 1 ? 0 : -1;
        key.gotoKey = k == 2 ? 0 : -1;
        key.values.push_back(makePropertyDataVector3d(vector3df(10.0f * k, 0, 0)));
        key.values.push_back(makePropertyDataColor(0xff000000u | (k * 0x404040u)));
        frames->addKey(key);
    }
    auto idle = makeRef<Animator>(CNameId("Idle").getId());
    idle->addAnimation(frames.get());
    auto props = makeRef<animation::SetProps>();
    CRefPtr<CPropertySet> visible = makeRef<CPropertySet>();
    visible->addBool("Visible", true);
    props->setProperties(visible.get());
    idle->addStartAnimation(props.get());
    root->addState(idle.get());
    auto press = makeRef<Animator>(CNameId("Press").getId());
    press->setNextState(CNameId("Idle").getId());
    auto states = makeRef<animation::SetStates>();
    states->addEntry(animation::SetStatesEntry{CNameId("Idle").getId(), parseNameIdList("a;b")});
    press->addEndAnimation(states.get());
    root->addState(press.get());
    root->setDefaultState(CNameId("Idle").getId());
    for (const char* name : {"a", "b"}) {
        // Each child gets its own clone of Idle instead of sharing idle; the extra reference the
        // clone comes back with is dropped through findState once addState has it.
        BaseNode* child = new BaseNode(CCreationContext(), root.get());
        child->drop();
        child->setNameId(CNameId(name).getId());
        child->setChildrenClipped(true);
        child->addState(idle->clone());
        child->findState(CNameId("Idle").getId())->drop();
        (new BaseNode(CCreationContext(), child))->drop();
    }
    return root;
}

}  // namespace

// Needs the output folder as its argument; the seeds go straight into it with fixed names,
// overwriting earlier ones.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    // tree() is called again for the flipped copy, so both files start from the same bytes.
    bool ok = save(folder, "tree.oscn", written(*tree()));
    // The same file with bytes flipped from its first third on, as a damaged disk returns it.
    std::string flipped = written(*tree());
    // Starts at a third of the file, leaving the header and the first nodes whole, and flips every
    // 97th byte with 0x5A; a 970-byte file has bytes 323, 420 and so on up to 905 changed, seven
    // in all.
    for (size_t i = flipped.size() / 3; i < flipped.size(); i += 97)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    ok &= save(folder, "flipped.oscn", flipped);
    // Holds an empty child, an empty States element, a state naming itself as next, a SetStates
    // end animator with no entries, a class no factory registers and a child that points to
    // another file.
    ok &= save(folder, "empty.oscn",
               "<SceneNode Type=\"BaseNode\"><SceneNode Type=\"BaseNode\"/><States/>"
               "<States><State Name=\"A\" NextState=\"A\"/><State Name=\"B\"><EndAnimator Type=\"SetStates\"/>"
               "</State></States><SceneNode Type=\"Mystery\"><Properties><bool Name=\"Visible\" Value=\"false\"/>"
               "</Properties></SceneNode><SceneNode File=\"other.oscn\"></SceneNode></SceneNode>");
    // States L and M name each other as next, the period is 1, the TimeShift lies above the
    // largest signed 32-bit number, and three keys share time 0 ahead of one at 7.
    ok &= save(folder, "loops.oscn",
               "<SceneNode Type=\"BaseNode\"><States><Properties><string Name=\"DefaultState\" Value=\"L\"/>"
               "</Properties><State Name=\"L\" NextState=\"M\"><Animator Type=\"KeyFrame\" Period=\"1\" "
               "TimeShift=\"4000000000\"><Properties><vector3d Name=\"Scale\"/></Properties>"
               "<KeyFrame t=\"0\" Value0=\"1;1;1\"/><KeyFrame t=\"0\" g=\"2\" Value0=\"2;2;2\"/>"
               "<KeyFrame t=\"0\" Value0=\"3;3;3\"/><KeyFrame t=\"7\" g=\"0\" Value0=\"4;4;4\"/></Animator></State>"
               "<State Name=\"M\" NextState=\"L\"/></States></SceneNode>");
    // Every user-interface node class with settings: line breaks and wraps, stretch, crop and
    // flip modes, nested object properties.
    ok &= save(folder, "nodes.oscn",
               "<SceneNode Type=\"BaseNode\"><SceneNode Type=\"TextNode\"><Properties>"
               "<vector3d Name=\"Bounds\" Value=\"40;30;0\"/><int Name=\"TextHAlign\" Value=\"4\"/>"
               "<int Name=\"TextVAlign\" Value=\"2\"/><bool Name=\"WordWrap\" Value=\"true\"/>"
               "<vector2d Name=\"Kerning\" Value=\"1;-3\"/><float Name=\"FontSize\" Value=\"0\"/>"
               "<stringw Name=\"Text\" Value=\" a b&#xD;&#xA;c %d% e&#xD;f\"/></Properties></SceneNode>"
               "<SceneNode Type=\"SpriteNode\"><Properties><int Name=\"ImageStretchX\" Value=\"3\"/>"
               "<int Name=\"ImageStretchY\" Value=\"2\"/><vector2d Name=\"ImagePivotPoint\" Value=\"-5;9\"/>"
               "<int Name=\"WrapType\" Value=\"9\"/><bool Name=\"FlipX\" Value=\"true\"/>"
               "<int Name=\"BlendType\" Value=\"7\"/><atlasTexture Name=\"AtlasTexture\" Value=\"x.png\"/>"
               "</Properties></SceneNode><SceneNode Type=\"NineGridSpriteNode\"><Properties>"
               "<vector2d Name=\"TopLeftDelta\" Value=\"80;80\"/></Properties></SceneNode>"
               "<SceneNode Type=\"ParticleSystemNode\"><Properties><string Name=\"EmitterName\" Value=\"e\"/>"
               "<bool Name=\"Global\" Value=\"true\"/></Properties></SceneNode>"
               "<SceneNode Type=\"SoundNode\"><Properties><string Name=\"SoundCueName\" Value=\"c\"/>"
               "<bool Name=\"Play\" Value=\"false\"/></Properties></SceneNode>"
               "<SceneNode Type=\"SpawnerNode\"><Properties><string Name=\"ObjTemplate\" Value=\" a ;;b\"/>"
               "<vector2d Name=\"ObjectsPerSecRange\" Value=\"1e30;1e30\"/><properties Name=\"ObjectsProperties\">"
               "<int Name=\"LifeTime\" Value=\"5\"/></properties></Properties></SceneNode></SceneNode>");
    // Any seed that failed to save makes the run end with 1, though the others stay written.
    return ok ? 0 : 1;
}
