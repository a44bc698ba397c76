#pragma once

#include <map>
#include <set>

#include "engine/core/OskelTypes.h"
#include "game/config/IConfigurationTable.h"

namespace brasquel {

// The scores of one level.
struct SLevelScore {
    oskel::s32 Score = 0;
    oskel::s32 ExpertScore = 0;
    oskel::s32 Time = 360;  // seconds
};

// The level scores table of "levels/common/LevelScores.xml", keyed by level name.
class LevelScores : public virtual oskel::IReferenceCounted, public IConfigurationTable {
public:
    // Empties the table, then reads every "Level" element (attributes "Name", "Score",
    // "ExpertScore", "Time") up to the end of "LevelScores" (true) or of the file (false). A level
    // given twice takes its last entry, with a warning naming the file. A "Score" or "ExpertScore"
    // that is missing, no number or outside its range (0 included) would give a rank for any
    // finish or put the expert bonus out of reach, and a "Time" past an hour would give the
    // expert bonus away: the level's entry is left out and marked damaged, with the error naming
    // the file, and the file is damaged (false). A "Time" that is missing, no number, 0 or below
    // gives no finish the expert bonus: it reads as 0, with a warning naming the file.
    bool load(oskel::CXmlReader* reader);
    bool read(oskel::CXmlReader* reader) override { return load(reader); }

    // The entry of the name; a name the table lacks is added with Score 0, ExpertScore 0 and
    // Time 360 s.
    SLevelScore& get(const oskel::stringc& name);
    // The entry of the name, or none (nothing is added).
    const SLevelScore* find(const oskel::stringc& name) const;
    oskel::u32 size() const { return static_cast<oskel::u32>(m_scores.size()); }
    // Whether the last load found the entry of the name damaged: the level is not played.
    bool isDamaged(const oskel::stringc& name) const { return m_damaged.count(name) != 0; }
    // The file the last load read.
    const oskel::stringc& getFile() const { return m_file; }

private:
    std::map<oskel::stringc, SLevelScore> m_scores;
    std::set<oskel::stringc> m_damaged;
    oskel::stringc m_file;
};

}  // namespace brasquel
