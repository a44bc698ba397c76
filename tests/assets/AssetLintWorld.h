#pragma once

// What the asset lint (AssetLintTest.cpp) loads once for all its checks, shared with the lint's
// other sources: their tests run in the same program, after the content has loaded.

#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneContract.h"

namespace brasquel {
class GApplication;
}  // namespace brasquel

namespace oskel {
class BaseNode;
class CContentManager;
class CFileSystem;
class CTextDictionary;
class TemplateCollectionNode;
}  // namespace oskel

namespace oskel::test {

struct SAssetLintWorld {
    CContentManager* content = nullptr;
    CFileSystem* files = nullptr;
    brasquel::GApplication* application = nullptr;  // its tables read from their files
    CTextDictionary* dictionary = nullptr;
    TemplateCollectionNode* menuTemplates = nullptr;
    std::set<std::string> regions;  // the names of the atlases' regions
};

const SAssetLintWorld& assetLintWorld();

// The log's length, and the warning and error lines logged from line `first` on.
size_t assetLintLogLength();
std::vector<std::string> assetLintWarningsSince(size_t first);

// What the loaded root (none: it did not load) lacks of the contract: each problem a line
// naming the file.
std::vector<std::string> sceneContractProblems(BaseNode* root, const SSceneContract& contract);

}  // namespace oskel::test
