/*
 * Reads a level's paths file into GLevelPaths. read walks the document to the end of "LevelPaths"
 * and hands each "CarPaths" or "PedestrianPaths" section to its reader, which builds one
 * GLevelPath per "Path" element. Car paths are filed by ID in a map of groups, and pedestrian
 * paths go into one list. The random getters share chooseIndex, whose last-chosen index is kept
 * per group and for pedestrians, so read has to reset it. FileValues checks every number against
 * its bounds, with 0 as the fallback.
 */
#include "game/level/model/GLevelPaths.h"

#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/CRandom.h"
#include "engine/core/StringUtils.h"
#include "engine/io/CXmlReader.h"
#include "game/config/ConfigurationXml.h"
#include "game/config/FileValues.h"

namespace brasquel {

using namespace oskel;
using config::isElement;
using config::isElementEnd;

namespace {

// The first count numbers of the text: each begins at a digit or a '-', everything else
// separates them; numbers that are missing stay 0.
void readNumbers(const stringw& text, f32* values, u32 count) {
    // All slots are cleared first, so numbers missing from the text read as 0 even when the loop
    // stops early.
    for (u32 i = 0; i < count; ++i) values[i] = 0.0f;
    const wchar_t* p = text.c_str();
    u32 found = 0;
    while (*p && found < count) {
        if ((*p >= L'0' && *p <= L'9') || *p == L'-') {
            f32 value = 0.0f;
            const wchar_t* end = parseWideFloat(p, value);
            values[found++] = value;
            // When the parser makes no progress, for example on a lone '-', the loop steps one
            // character so it cannot stall. For "12 -3.5" this gives 12 and -3.5, and "x5" gives 5
            // and 0.
            p = (end && end > p) ? end : p + 1;
        } else {
            ++p;
        }
    }
}

// A time of the path in whole milliseconds (its fraction cut); one that is no time is 0.
s32 pathTime(const config::FileValues& values, f32 value) {
    // The value is checked against whole-number millisecond bounds with 0 as the fallback, and the
    // cast then drops any fraction.
    return static_cast<s32>(values.check(
        "Path Time", value, config::wholeNumberBounds(config::MillisecondBounds), 0.0f));
}

}  // namespace

void GLevelPath::read(CXmlReader* reader) {
    if (!reader) return;
    const stringc id = config::narrowAttribute(reader, L"ID");
    // A missing or empty ID gives -1, and readCarPaths drops such a path.
    ID = id.empty() ? -1 : CNameTable::instance().getId(id);

    const config::FileValues values(reader);
    f32 time[2];
    // "500 1500" gives Time {500, 1500}, and a single number n gives {n, 0}.
    readNumbers(reader->getAttributeValue(L"Time"), time, 2);
    Time[0] = pathTime(values, time[0]);
    Time[1] = pathTime(values, time[1]);

    Cars.clear();
    const array<CNameId> cars = parseNameIdList(config::narrowAttribute(reader, L"Cars"));
    for (u32 i = 0; i < cars.size(); ++i) Cars.push_back(cars[i]);

    // Any non-empty "b", even "0", marks the path as travelled both ways.
    BothWays = !reader->getAttributeValue(L"b").empty();

    Points.clear();
    // A self-closing "Path" has no children, so reading on would consume the elements after it.
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        if (isElementEnd(reader, L"Path")) return;
        // Points come from "p" children only, and any other element up to the closing "Path" is
        // skipped.
        if (!isElement(reader, L"p")) continue;
        f32 xy[2];
        readNumbers(reader->getAttributeValue(L"p"), xy, 2);
        SLevelPathPoint point;
        point.x = values.check("p p", xy[0], config::CoordinateBounds, 0.0f);
        point.y = values.check("p p", xy[1], config::CoordinateBounds, 0.0f);
        point.d1 = values.floatAttribute(reader, L"d1", config::DistanceBounds, 0.0f);
        point.d2 = values.floatAttribute(reader, L"d2", config::DistanceBounds, 0.0f);
        Points.push_back(point);
    }
}

bool GLevelPaths::read(CXmlReader* reader) {
    m_carPaths.clear();
    m_pedestrianPaths.clear();
    m_lastPedestrian = -1;  // the last choice was one of the paths dropped
    m_emptyPaths = 0;
    if (!reader) return false;
    bool ended = false;
    // Unknown elements are ignored. If the input ends before the end tag, the paths read so far
    // stay and false is returned.
    while (!ended && reader->read()) {
        if (isElementEnd(reader, L"LevelPaths"))
            ended = true;
        else if (isElement(reader, L"CarPaths"))
            readCarPaths(reader);
        else if (isElement(reader, L"PedestrianPaths"))
            readPedestrianPaths(reader);
    }
    // A path without points leads a car or a walker nowhere (it stays where it is): the file is
    // named once.
    if (m_emptyPaths > 0) {
        std::string hint = reader->getFileName().c_str();
        hint += ": " + std::to_string(m_emptyPaths) + (m_emptyPaths == 1 ? " path" : " paths");
        CLogger::instance().logHint("Level paths without points", hint.c_str(), LogWarning);
    }
    return ended;
}

void GLevelPaths::readCarPaths(CXmlReader* reader) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        if (isElementEnd(reader, L"CarPaths")) return;
        if (!isElement(reader, L"Path")) continue;
        CRefPtr<GLevelPath> path = makeRef<GLevelPath>();
        path->read(reader);
        // The empty path is counted before the ID check, so a dropped car path still counts in the
        // warning.
        if (path->Points.empty()) ++m_emptyPaths;
        if (path->ID == -1) continue;  // a vehicle path belongs to a group or to nothing
        // The first path with a new ID creates its group, which starts with last = -1.
        m_carPaths[path->ID].paths.push_back(path);
    }
}

void GLevelPaths::readPedestrianPaths(CXmlReader* reader) {
    if (reader->isEmptyElement()) return;
    while (reader->read()) {
        if (isElementEnd(reader, L"PedestrianPaths")) return;
        if (!isElement(reader, L"Path")) continue;
        CRefPtr<GLevelPath> path = makeRef<GLevelPath>();
        path->read(reader);
        if (path->Points.empty()) ++m_emptyPaths;
        m_pedestrianPaths.push_back(path);
    }
}

s32 GLevelPaths::chooseIndex(u32 count, s32& last) {
    if (count == 0) return -1;
    CRandom& random = CRandom::instance();
    s32 index;
    // With no earlier choice or only one entry, the draw is uniform over all entries, and with
    // count 1 it is always 0.
    if (last == -1 || count < 2) {
        index = static_cast<s32>(random.next() % count);
    } else {
        // The draw covers count-1 slots, and a hit on last is moved to the final slot. Each entry
        // except last is then equally likely. For example, with count 3 and last 1, the draw gives
        // 0 or 1, and 1 becomes 2, so the result is 0 or 2.
        index = static_cast<s32>(random.next() % (count - 1));
        if (index == last) index = static_cast<s32>(count - 1);
    }
    last = index;
    return index;
}

GLevelPath* GLevelPaths::getRandomCarPath(s32 nameId) {
    auto found = m_carPaths.find(nameId);
    // Refusing empty groups here means chooseIndex never returns -1 for an index into paths.
    if (found == m_carPaths.end() || found->second.paths.empty()) return nullptr;
    SGroup& group = found->second;
    const s32 index = chooseIndex(static_cast<u32>(group.paths.size()), group.last);
    return group.paths[static_cast<size_t>(index)].get();
}

GLevelPath* GLevelPaths::getRandomPedestrianPath() {
    if (m_pedestrianPaths.empty()) return nullptr;
    const s32 index = chooseIndex(static_cast<u32>(m_pedestrianPaths.size()), m_lastPedestrian);
    return m_pedestrianPaths[static_cast<size_t>(index)].get();
}

GLevelPaths::PathList GLevelPaths::getCarPaths(s32 nameId) const {
    auto found = m_carPaths.find(nameId);
    // This returns a copy of the list whose entries share their paths with the group.
    return found == m_carPaths.end() ? PathList() : found->second.paths;
}

}  // namespace brasquel
