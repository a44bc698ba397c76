// Fuzz target of scene files: arbitrary bytes are read as a scene (the user-interface node
// classes included) through the scene node processor, and the tree is copied, attached to a scheduler that plays its default states and
// every state of the root, stepped, drawn and written out. Damaged files must never crash,
// overrun, recurse without end or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/AudioPropertyTypes.h"
#include "engine/core/CLogger.h"
#include "engine/io/CMemoryFile.h"
#include "engine/io/CXmlWriter.h"
#include "engine/nodes/EngineNodes.h"
#include "engine/properties/CPropertyTypeRegistry.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/CSceneNodeProcessor.h"
#include "engine/video/render2d/RenderPropertyTypes.h"
#include "tests/fuzz/SceneFuzzCommon.h"
#include "tests/properties/PropertyTestSupport.h"

using namespace oskel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        CLogger::instance().setOutputHook([](const char*, const char*, s32) {});
        // The resource values are registered as the device registers them.
        registerRenderPropertyTypes(CPropertyTypeRegistry::instance());
        registerAudioPropertyTypes(CPropertyTypeRegistry::instance());
        // And the user-interface node classes, as the device registers them.
        registerEngineNodes(CNodeFactory::instance());
        return true;
    }();
    (void)quiet;

    std::vector<u8> bytes(data, data + size);
    CRefPtr<CMemoryFile> file = makeRef<CMemoryFile>(bytes.data(), static_cast<s32>(bytes.size()), "fuzz.oscn", false);
    CRefPtr<test::FakeContentManager> manager = makeRef<test::FakeContentManager>();
    CRefPtr<CSceneNodeProcessor> processor =
        makeRef<CSceneNodeProcessor>(nullptr, &CNodeFactory::instance());
    CResource* loaded = processor->load(manager.get(), file.get(), CCreationContext(manager.get(), "fuzz.oscn"));
    if (!loaded) return 0;
    CRefPtr<BaseNode> root = CRefPtr<BaseNode>::fromRaw(static_cast<BaseNode*>(loaded));

    fuzz::exerciseTree(root.get(), processor.get(), manager.get());
    return 0;
}
