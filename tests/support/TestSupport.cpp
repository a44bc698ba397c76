/*
 * Test helpers: LogCapture hooks the logger singleton and records each line until it is destroyed,
 * then puts back the hook it replaced; the free functions format failure lists, build name id
 * arrays and read the display requirement.
 */
#include <cstdlib>
#include "tests/support/TestSupport.h"

namespace oskel::test {

LogCapture::LogCapture() {
    // The lambda captures this, which is why copying is deleted; a null text or hint is stored as
    // an empty string.
    m_previous = CLogger::instance().setOutputHook([this](const char* text, const char* hint, s32 level) {
        m_lines.push_back({text ? text : "", hint ? hint : "", level});
    });
}

LogCapture::~LogCapture() { CLogger::instance().setOutputHook(std::move(m_previous)); }

bool LogCapture::contains(const std::string& text, s32 level) const {
    for (const Line& line : m_lines)
        if (line.text == text && (level < 0 || line.level == level)) return true;
    return false;
}

std::vector<std::string> LogCapture::warningsSince(size_t first) const {
    std::vector<std::string> warnings;
    // A first index past the end gives an empty list; levels at or above LogWarning count.
    for (size_t i = first; i < m_lines.size(); ++i)
        if (m_lines[i].level >= LogWarning)
            warnings.push_back(m_lines[i].text + " [" + m_lines[i].hint + "]");
    return warnings;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

array<CNameId> nameIdsOf(std::initializer_list<const char*> names) {
    array<CNameId> ids;
    for (const char* name : names) ids.push_back(CNameId(name));
    return ids;
}

bool displayRequired() {
    const char* required = std::getenv("OSKEL_TEST_DISPLAY");
    return required && *required && std::string(required) != "0";
}

}  // namespace oskel::test
