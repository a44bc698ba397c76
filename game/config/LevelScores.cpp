#include "game/config/LevelScores.h"

#include "engine/core/CLogger.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "engine/properties/PropertyText.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"
#include "game/config/GListTexts.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;
using config::narrowAttribute;

namespace {

// A score of 0 is earned by any finish.
constexpr config::SIntBounds kLevelScoreBounds{1, config::ScoreBounds.max};

// The expert time of the "Level" element the reader stands on, in seconds: false (with the error
// naming the file) for one past an hour, which no clock would beat. One that is missing, no
// number, 0 or below holds for no finish: 0, with a warning naming the file.
bool readExpertTime(const config::FileValues& values, const CXmlReader* reader, s32& time) {
    time = 0;
    const stringw& text = reader->getAttributeValue(L"Time");
    const bool number =
        !text.empty() && isWholeNumberText(narrowNumberText(text.c_str()).c_str(), 1);
    const s32 read = number ? reader->getAttributeValueAsInt(L"Time", 0) : 0;
    if (read > config::SecondBounds.max) {
        values.damaged("Level Time", decimalText(read));
        return false;
    }
    if (read >= 1) {
        time = read;
        return true;
    }
    stringc hint = values.getFile();
    hint += ": Level Name \"";
    hint += narrowAttribute(reader, L"Name");
    hint += "\" Time ";
    if (text.empty()) {
        hint += "is missing";
    } else if (!number) {
        hint += "\"";
        hint += toUtf8(text.c_str()).c_str();
        hint += "\"";
    } else {
        hint += decimalText(read);
    }
    hint += " (0 taken)";
    CLogger::instance().logHint("Level has no expert time: no finish earns the expert score",
                                hint.c_str(), LogWarning);
    return true;
}

}  // namespace

bool LevelScores::load(CXmlReader* reader) {
    m_scores.clear();
    m_damaged.clear();
    m_file = stringc();
    if (!reader) return false;
    m_file = reader->getFileName();
    const config::FileValues values(reader);
    std::set<stringc> named;
    while (reader->read()) {
        if (isElementEnd(reader, L"LevelScores")) return m_damaged.empty();
        if (!isElement(reader, L"Level")) continue;
        const stringc name = narrowAttribute(reader, L"Name");
        // Of two entries of one level the last is taken, and checked as any other.
        if (!named.insert(name).second) {
            stringc hint = values.getFile();
            hint += ": Level Name \"";
            hint += name;
            hint += "\" is given twice";
            CLogger::instance().logHint("Level is given twice: its last entry is taken",
                                        hint.c_str(), LogWarning);
        }
        SLevelScore score;
        score.Score = 0;
        score.ExpertScore = 0;
        // Either missing would read as 0: a rank for any finish, or the expert bonus out of
        // reach.
        bool entryWhole =
            values.requireIntAttribute(reader, L"Score", kLevelScoreBounds, score.Score);
        entryWhole &= values.requireIntAttribute(reader, L"ExpertScore", kLevelScoreBounds,
                                                 score.ExpertScore);
        entryWhole &= readExpertTime(values, reader, score.Time);
        if (!entryWhole) {
            m_scores.erase(name);
            m_damaged.insert(name);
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
