#include "game/config/LevelScores.h"

#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

bool LevelScores::load(CXmlReader* reader) {
    m_scores.clear();
    m_damaged.clear();
    m_file = stringc();
    if (!reader) return false;
    m_file = reader->getFileName();
    const config::FileValues values(reader);
    bool whole = true;
    while (reader->read()) {
        if (isElementEnd(reader, L"LevelScores")) return whole;
        if (!isElement(reader, L"Level")) continue;
        const stringc name = narrowAttribute(reader, L"Name");
        SLevelScore score;
        score.Score = values.intAttribute(reader, L"Score", config::ScoreBounds, 0);
        score.ExpertScore = 0;
        score.Time = 0;
        // Either one missing would read as 0: the expert bonus out of reach.
        bool entryWhole = values.requireIntAttribute(reader, L"ExpertScore", config::ScoreBounds,
                                                     score.ExpertScore);
        entryWhole &= values.requireIntAttribute(reader, L"Time", config::SecondBounds, score.Time);
        if (!entryWhole) {
            m_scores.erase(name);
            m_damaged.insert(name);
            whole = false;
            continue;
        }
        m_damaged.erase(name);
        m_scores[name] = score;
    }
    return false;
}

SLevelScore& LevelScores::get(const stringc& name) { return m_scores[name]; }

const SLevelScore* LevelScores::find(const stringc& name) const {
    auto found = m_scores.find(name);
    return found == m_scores.end() ? nullptr : &found->second;
}

}  // namespace brasquel
