/*
 * Formats and writes log messages. Every text and hint is first escaped so that control bytes
 * appear as \xNN. The result then goes to the output hook if one is set, or otherwise to standard
 * error with the level name in front. Wide texts are filtered by level and narrowed to their low
 * bytes before they join the same path.
 */
#include "engine/core/CLogger.h"

#include <cstdio>

#include "engine/core/StringUtils.h"

namespace oskel {

namespace {

const char* levelName(s32 level) {
    switch (level) {
        case LogInformation: return "info";
        case LogWarning: return "warning";
        case LogError: return "error";
        default: return "log";
    }
}

constexpr unsigned char kDelete = 0x7F;
constexpr unsigned char kUtf8C1Lead = 0xC2;  // U+0080 to U+00BF: 0xC2 then 0x80 to 0xBF
constexpr unsigned char kC1Last = 0x9F;

// Writes the byte as two upper-case hex digits, high nibble first. For example, 0x1B becomes \x1B.
void appendByteEscape(std::string& out, unsigned char byte) {
    static const char kDigits[] = "0123456789ABCDEF";
    out += "\\x";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

// Appends the text escaped; with quote, '"' and '\' get a '\' before them too.
void appendEscaped(std::string& out, const char* text, bool quote, bool keepFinalLineBreak) {
    for (const char* p = text; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        // Reading one byte ahead is in bounds: at worst it reads the terminator, which fails every
        // test below.
        const auto next = static_cast<unsigned char>(p[1]);
        // With keepFinalLineBreak, only a line break that is the last byte survives. For example,
        // "a\nb\n" becomes "a\x0Ab" followed by a real line break.
        if (byte == '\n' && keepFinalLineBreak && !p[1]) {
            out += '\n';
        } else if (byte < 0x20 || byte == kDelete) {
            appendByteEscape(out, byte);
        } else if (byte == kUtf8C1Lead && next >= 0x80 && next <= kC1Last) {
            appendByteEscape(out, byte);
            appendByteEscape(out, next);
            ++p;
        } else {
            if (quote && (byte == '"' || byte == '\\')) out += '\\';
            out += static_cast<char>(byte);
        }
    }
}

}  // namespace

std::string escapedForLog(const char* text, bool keepFinalLineBreak) {
    std::string out;
    if (text) appendEscaped(out, text, false, keepFinalLineBreak);
    return out;
}

std::string quotedForLog(const char* text) {
    std::string out = "\"";
    if (text) appendEscaped(out, text, true, false);
    out += '"';
    return out;
}

void CLogger::setLogLevel(s32 level) {
    // Any level below 3 is accepted, including negative ones, which let every wide message
    // through.
    if (level < 3) m_logLevel = level;
}

void CLogger::logWide(const wchar_t* text, s32 level) {
    // Only the wide entry points check the level; log and logHint always reach output.
    if (level < m_logLevel) return;
    log(narrowLowBytes(text).c_str(), level);
}

void CLogger::logWideHint(const wchar_t* text, const wchar_t* hint, s32 level) {
    if (level < m_logLevel) return;
    logHint(narrowLowBytes(text).c_str(), narrowLowBytes(hint).c_str(), level);
}

void CLogger::logHint(const char* text, const char* hint, s32 level) { output(text, hint, level); }

void CLogger::log(const char* text, s32 level) { output(text, nullptr, level); }

CLogger::OutputHook CLogger::setOutputHook(OutputHook hook) {
    // Returns the old hook so that a caller can put it back when it is done.
    OutputHook previous = std::move(m_hook);
    m_hook = std::move(hook);
    return previous;
}

void CLogger::output(const char* rawText, const char* rawHint, s32 level) {
    // What a damaged file holds never reaches the log as it is (a control character could end
    // the line early or drive the terminal).
    const std::string text = escapedForLog(rawText, true);
    const std::string hint = rawHint ? escapedForLog(rawHint) : std::string();
    // A missing hint stays null, so the output and the hook can tell no hint apart from an empty
    // one.
    const char* shownHint = rawHint ? hint.c_str() : nullptr;
    if (m_hook) {
        m_hook(text.c_str(), shownHint, level);
        return;
    }
    if (shownHint)
        std::fprintf(stderr, "[%s] %s: %s\n", levelName(level), text.c_str(), shownHint);
    else
        std::fprintf(stderr, "[%s] %s\n", levelName(level), text.c_str());
}

}  // namespace oskel
