#pragma once

#include <vector>

#include "engine/content/IContentProcessor.h"
#include "engine/scene/SceneContract.h"

namespace oskel {

class BaseNode;
class CNodeFactory;

// Reads scene files ('snod') into node trees and writes node trees back (the form is
// CSceneFile's). The root element's class is taken from ClassOverride when the factory knows it,
// else from Type. A file that ends while an element is still open gives no tree, with a log line.
// The factory (a singleton that lives until exit) is kept as a plain pointer.
class CSceneNodeProcessor : public CContentProcessor {
public:
    CSceneNodeProcessor(CFileSystem* fileSystem, CNodeFactory* factory);

    CResource* load(IContentManager* manager, IReadableFile* file, const CCreationContext& context) override;
    bool canSave(const CResource* resource) const override;
    bool save(IContentManager* manager, CResource* resource, IWritableFile* file, void* parameter) override;

    // The scene node processor the manager holds, or none.
    static CSceneNodeProcessor* of(const CContentProcessorsManager* processors);

    // The contracts the files read are checked against (none: no check). The table is not
    // copied: it lives at least as long as the processor.
    void setContracts(const std::vector<SSceneContract>* contracts) { m_contracts = contracts; }
    // False (with the lines) when the tree read from the file lacks a way on or off of its
    // screen that no key of the screen gives; every node of the file's contracts that it lacks
    // is logged.
    bool keepsContracts(BaseNode* root, const stringc& file) const;

private:
    CNodeFactory* m_factory;
    // The files being read now, outermost first: a file that includes itself is refused.
    std::vector<stringc> m_loading;
    const std::vector<SSceneContract>* m_contracts = nullptr;
};

}  // namespace oskel
