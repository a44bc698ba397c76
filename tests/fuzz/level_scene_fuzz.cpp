// Fuzz target of level scenes: arbitrary bytes as a level's "Level.oscn", read through the scene
// node processor with the engine's and the game's node classes registered, as the loading screen
// reads it. The tree's loading (onLoaded and the classes' properties) must never crash, overrun,
// recurse without end or hang, and the lots it places lie in the level's world. A level scene is
// then set up with the game's buildings catalogue and a level of the game and played for some
// steps; any tree is copied, its states played, drawn and written out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/CRandom.h"
#include "engine/io/CMemoryFile.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "game/config/GNodeTypeIds.h"
#include "tests/fuzz/LevelFuzzCommon.h"
#include "tests/fuzz/SceneFuzzCommon.h"
#include "tests/properties/PropertyTestSupport.h"

using namespace oskel;
using namespace brasquel;

namespace {

// The configuration of the game's first level, read afresh for each level played.
CRefPtr<GLevelConfiguration> firstLevel() {
    static const std::vector<u8> bytes =
        brasquel::fuzz::assetBytes("levels/level1/LevelConfiguration.xml");
    CRefPtr<CXmlReader> reader = brasquel::fuzz::readerOf(bytes, "LevelConfiguration.xml");
    auto configuration = makeRef<GLevelConfiguration>();
    if (!configuration->read(reader.get())) std::abort();
    return configuration;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brasquel::fuzz::quietLog();
    brasquel::fuzz::registerSceneClasses();
    CRandom::instance().seed(5);
    std::vector<u8> bytes(data, data + size);
    CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(bytes.data(), static_cast<s32>(bytes.size()),
                                                     "levels/fuzz/Level.oscn", false);
    CRefPtr<test::FakeContentManager> manager = makeRef<test::FakeContentManager>();
    CRefPtr<CSceneNodeProcessor> processor =
        makeRef<CSceneNodeProcessor>(nullptr, &CNodeFactory::instance());
    CResource* loaded = processor->load(manager.get(), file.get(),
                                        CCreationContext(manager.get(), "levels/fuzz/Level.oscn"));
    if (!loaded) return 0;
    CRefPtr<BaseNode> root = CRefPtr<BaseNode>::fromRaw(static_cast<BaseNode*>(loaded));

    if (root->isKindOf(GameNodeTypeGameLevelScene))
        brasquel::fuzz::playLevel(static_cast<GGameLevelScene*>(root.get()), firstLevel().get());

    oskel::fuzz::exerciseTree(root.get(), processor.get(), manager.get());
    return 0;
}
