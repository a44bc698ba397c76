/*
 * Implements the name table. getId stores each new name in a deque, whose existing elements never
 * move, so the string views that key the hash map stay valid. getName looks up the stored name at
 * index id minus one. parseNameIdList splits text at ';' into trimmed names and returns their ids.
 */
#include "engine/core/CNameTable.h"

namespace oskel {

// The empty name is mapped to -1 in advance, so it never takes a positive id.
CNameIdMap::CNameIdMap() { m_ids.emplace(std::string_view(), -1); }

s32 CNameIdMap::getId(std::string_view name) {
    auto found = m_ids.find(name);
    if (found != m_ids.end()) return found->second;
    const s32 id = ++m_lastId;
    m_names.emplace_back(name.data(), static_cast<u32>(name.size()));
    const stringc& stored = m_names.back();
    m_ids.emplace(std::string_view(stored.c_str(), stored.size()), id);
    return id;
}

const stringc& CNameIdMap::getName(s32 id) const {
    // Ids -1, 0 and any id past the last one give the shared empty string.
    if (id < 1 || static_cast<size_t>(id) > m_names.size()) return m_empty;
    return m_names[static_cast<size_t>(id) - 1];
}

bool containsName(const array<CNameId>& list, s32 id) {
    for (u32 i = 0; i < list.size(); ++i)
        if (list[i].getId() == id) return true;
    return false;
}

array<CNameId> parseNameIdList(const stringc& text) {
    array<CNameId> result;
    const char* s = text.c_str();
    const u32 n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    u32 start = 0;
    // Using <= runs one more pass after the last ';'. For example, "a; ;b" yields pieces "a", " "
    // and "b", and the blank piece is skipped, giving two ids.
    while (start <= n) {
        u32 end = start;
        while (end < n && s[end] != ';') ++end;
        u32 a = start, b = end;
        while (a < b && isBlank(s[a])) ++a;
        while (b > a && isBlank(s[b - 1])) --b;
        if (b > a)
            result.push_back(CNameId::fromId(
                CNameTable::instance().getId(std::string_view(s + a, b - a))));
        start = end + 1;
    }
    return result;
}

}  // namespace oskel
