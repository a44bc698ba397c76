/*
 * Turns scene files into node trees and writes trees back. The constructor gives the base
 * processor a parse callback: it skips ahead to the first SceneNode element, creates that node
 * through CSceneFile with the factory, loads its subtree, and then throws the tree away if the
 * reader was cut short or a contract check fails. load wraps the base load with a stack of the
 * file names being read, so that a file reached again while it is still being read is refused.
 * save writes an XML header and then the root's saveXml, with the file's path pushed on the
 * content manager while it does.
 */
#include "engine/scene/CSceneNodeProcessor.h"

#include <algorithm>

#include "engine/content/IContentManager.h"
#include "engine/core/CLogger.h"
#include "engine/core/CRefPtr.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CFileSystem.h"
#include "engine/io/CXmlReader.h"
#include "engine/io/CXmlWriter.h"
#include "engine/scene/BaseNode.h"
#include "engine/scene/CNodeFactory.h"
#include "engine/scene/SceneFile.h"

namespace oskel {

CSceneNodeProcessor::CSceneNodeProcessor(CFileSystem* fileSystem, CNodeFactory* factory)
    : CContentProcessor(TypeCodeSceneNode, fileSystem, "Loaded scene node",
                        [this](CXmlReader* reader, const CCreationContext& context) -> CResource* {
                            // Anything that is not a SceneNode element is skipped; only the first
                            // SceneNode element is read, and the lambda returns right after it.
                            while (reader->read()) {
                                if (reader->getNodeType() != XmlNodeElement || reader->getNodeName() != L"SceneNode")
                                    continue;
                                // The lambda captures this and reads m_factory only when a file is
                                // parsed, by which time the constructor has set it.
                                BaseNode* root = CSceneFile::createNode(reader, m_factory, context);
                                // Elements nested too deeply are left out with a log line; the rest of
                                // the tree stays.
                                if (root) static_cast<void>(root->loadXml(reader, m_factory));
                                // A file cut short gives no scene: a part of a tree would pass for
                                // the whole (the reader has named the element left open).
                                if (root && reader->isTruncated()) {
                                    CLogger::instance().logHint("Scene file ends early: not loaded",
                                                                context.getName().c_str(),
                                                                LogError);
                                    // The reference createNode handed back is given up, so the
                                    // caller gets no resource.
                                    root->drop();
                                    return nullptr;
                                }
                                // Contracts are checked only for files that a contract names;
                                // misses that are not a way on or off are logged, but the tree is
                                // kept.
                                if (root && !keepsContracts(root, context.getName())) {
                                    root->drop();
                                    return nullptr;
                                }
                                return root;
                            }
                            // A file without any SceneNode element gives no resource.
                            return nullptr;
                        }),
      m_factory(factory) {}

CResource* CSceneNodeProcessor::load(IContentManager* manager, IReadableFile* file, const CCreationContext& context) {
    if (!file) return nullptr;
    const stringc name = file->getFileName();
    // The name is compared with every file still open, not only the innermost one: if A includes B
    // and B includes A, the second A is refused and logged while A and B go on loading.
    if (std::find(m_loading.begin(), m_loading.end(), name) != m_loading.end()) {
        CLogger::instance().logHint("Scene file includes itself: not loaded again", name.c_str(), LogError);
        return nullptr;
    }
    // Pushed before the base load so nested loads started from inside it see this file; popped
    // afterwards so a later, separate load of the same file is allowed.
    m_loading.push_back(name);
    CResource* root = CContentProcessor::load(manager, file, context);
    m_loading.pop_back();
    return root;
}

// Null when there is no manager, or when the processor it holds for the scene type code is of
// another class.
CSceneNodeProcessor* CSceneNodeProcessor::of(const CContentProcessorsManager* processors) {
    return processors
               ? dynamic_cast<CSceneNodeProcessor*>(processors->getProcessor(TypeCodeSceneNode))
               : nullptr;
}

bool CSceneNodeProcessor::keepsContracts(BaseNode* root, const stringc& file) const {
    if (!m_contracts || !root) return true;
    bool kept = true;
    for (const SSceneContract& contract : *m_contracts) {
        // Contracts without a file name are skipped; the file name must match exactly.
        if (!contract.file || file != contract.file) continue;
        for (const SContractMiss& miss : contractMisses(root, contract)) {
            stringc hint = file;
            hint += ": ";
            // The hint reads "file: owner: path", with the owner's name only when the miss lies
            // under a node other than the root, and " is a Class" added when a node was found at
            // the path but was of the wrong class.
            if (miss.at != root) {
                hint += miss.at->getNodeName();
                hint += ": ";
            }
            hint += miss.node->path;
            if (miss.found) {
                hint += " is a ";
                hint += toUtf8(miss.found->getClassName().c_str()).c_str();
            }
            // Only a way that no key gives refuses the file.
            const bool way = miss.node->need == EContractNeed::Way;
            // Once one Way miss is seen, kept stays false; the loop still goes on, so every miss
            // in every matching contract is logged.
            kept = kept && !way;
            CLogger::instance().logHint(
                way ? "Scene file lacks its screen's way on or off: not loaded"
                    : "Scene file lacks a node its screen binds",
                hint.c_str(), LogError);
        }
    }
    return kept;
}

bool CSceneNodeProcessor::canSave(const CResource* resource) const {
    // Both the type code and the dynamic type must say scene node before the resource is cast in
    // save.
    return resource && resource->getTypeCode() == TypeCodeSceneNode && dynamic_cast<const BaseNode*>(resource);
}

bool CSceneNodeProcessor::save(IContentManager* manager, CResource* resource, IWritableFile* file, void*) {
    if (!canSave(resource) || !file) return false;
    // The writer comes from the file system when there is one, else a plain writer over the file;
    // fromRaw takes over the reference the new writer starts with.
    CRefPtr<CXmlWriter> writer = CRefPtr<CXmlWriter>::fromRaw(
        getFileSystem() ? getFileSystem()->createXmlWriter(file) : new CXmlWriter(file));
    if (!writer) return false;
    writer->writeXMLHeader();
    // The path is popped whether or not saveXml succeeded, so the manager's path stack stays
    // balanced.
    if (manager) manager->pushPath(file->getFileName());
    const bool written = static_cast<BaseNode*>(resource)->saveXml(writer.get());
    if (manager) manager->popPath();
    // Success needs both the tree's own result and a writer that met no error.
    return written && writer->isGood();
}

}  // namespace oskel
