#include "game/config/LevelScores.h"

#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

namespace {

// A score of 0 is earned by any finish; an expert time of 0 by none.
constexpr config::SIntBounds kLevelScoreBounds{1, config::ScoreBounds.max};
constexpr config::SIntBounds kExpertTimeBounds{1, config::SecondBounds.max};

}  // namespace

bool LevelScores::load(CXmlReader* reader) {
    m_scores.clear();
    m_damaged.clear();
    m_file = stringc();
    if (!reader) return false;
    m_file = reader->getFileName();
    const config::FileValues values(reader);
    std::set<stringc> named;
    bool whole = true;
    while (reader->read()) {
        if (isElementEnd(reader, L"LevelScores")) return whole;
        if (!isElement(reader, L"Level")) continue;
        const stringc name = narrowAttribute(reader, L"Name");
        SLevelScore score;
        score.Score = 0;
        score.ExpertScore = 0;
        score.Time = 0;
        // Any one missing would read as 0: a rank for any finish, or the expert bonus out of
        // reach.
        bool entryWhole =
            values.requireIntAttribute(reader, L"Score", kLevelScoreBounds, score.Score);
        entryWhole &= values.requireIntAttribute(reader, L"ExpertScore", kLevelScoreBounds,
                                                 score.ExpertScore);
        entryWhole &= values.requireIntAttribute(reader, L"Time", kExpertTimeBounds, score.Time);
        // Two entries of one level: which one the file means cannot be told.
        if (!named.insert(name).second) {
            stringc detail("\"");
            detail += name;
            detail += "\" is given twice";
            values.damaged("Level Name", detail);
            entryWhole = false;
        }
        if (!entryWhole || m_damaged.count(name) != 0) {
            m_scores.erase(name);
            m_damaged.insert(name);
            whole = false;
            continue;
        }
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
