#include <gtest/gtest.h>

#include "engine/core/CLogger.h"
#include "tests/support/TestSupport.h"

using namespace oskel;

namespace {

// Restores the global log level after a test.
struct LevelGuard {
    s32 saved = CLogger::instance().getLogLevel();
    ~LevelGuard() { CLogger::instance().setLogLevel(saved); }
};

}  // namespace

TEST(Logger, LevelSettingIgnoresThreeAndAbove) {
    LevelGuard guard;
    CLogger& log = CLogger::instance();
    log.setLogLevel(1);
    log.setLogLevel(3);
    EXPECT_EQ(log.getLogLevel(), 1);
    log.setLogLevel(-5);
    EXPECT_EQ(log.getLogLevel(), -5);
    log.setLogLevel(2);
    EXPECT_EQ(log.getLogLevel(), 2);
}

TEST(Logger, OnlyWideOperationsFilterByLevel) {
    LevelGuard guard;
    test::LogCapture capture;
    CLogger& log = CLogger::instance();
    log.setLogLevel(2);
    log.logWide(L"wide warning", 1);
    log.logWideHint(L"wide hinted", L"hint", 1);
    EXPECT_TRUE(capture.lines().empty());
    log.logWide(L"wide error", 2);
    log.logWideHint(L"wide hinted error", L"the hint", 2);
    log.log("narrow info", 0);
    log.logHint("narrow hinted", "h", 0);
    ASSERT_EQ(capture.lines().size(), 4u);
    EXPECT_TRUE(capture.contains("wide error", 2));
    EXPECT_EQ(capture.lines()[1].hint, "the hint");
    EXPECT_TRUE(capture.contains("narrow info", 0));
    EXPECT_EQ(capture.lines()[3].hint, "h");
}

TEST(Logger, WideTextIsCutToLowBytes) {
    test::LogCapture capture;
    CLogger::instance().logWide(L"Caf\u00e9 \u4e00", 2);  // U+4E00 has the low byte 0
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "Caf\xe9 ?");
}

TEST(Logger, CaptureRestoresThePreviousOutput) {
    test::LogCapture outer;
    {
        test::LogCapture inner;
        logWarning("inner");
        EXPECT_TRUE(inner.contains("inner", LogWarning));
    }
    logError("outer");
    EXPECT_TRUE(outer.contains("outer", LogError));
    EXPECT_FALSE(outer.contains("inner"));
}

// What a damaged file holds reaches the log escaped: a control character can neither end the
// line early nor drive the terminal. Quoted text shows where it begins and ends.
TEST(Logger, ControlCharactersReachTheLogEscaped) {
    struct Case {
        const char* text;
        const char* hint;
        const char* shownText;
        const char* shownHint;
    };
    const Case cases[] = {
        {"plain", "levels/level1/x.xml", "plain", "levels/level1/x.xml"},
        {"two\nlines", "a\rb\tc\x1b[31m\x7f", "two\\x0Alines", "a\\x0Db\\x09c\\x1B[31m\\x7F"},
        // A line break that ends the text is the line's own end (the image codecs' messages).
        {"LOAD PNG: not really a png\n", "f.png\n", "LOAD PNG: not really a png\n", "f.png\\x0A"},
        // UTF-8 letters stay; a C1 control as UTF-8 writes it is escaped, its two bytes each.
        {"Zo\xc3\xab",
         "\xc2\x9b"
         "2J \xc2\xa0",
         "Zo\xc3\xab", "\\xC2\\x9B2J \xc2\xa0"},
        // Backslashes and quotes outside a quotation stay as they are.
        {"a \"b\" \\c", "\\x41", "a \"b\" \\c", "\\x41"},
    };
    for (const Case& c : cases) {
        test::LogCapture capture;
        CLogger::instance().logHint(c.text, c.hint, LogWarning);
        CLogger::instance().log(c.text, LogWarning);
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0].text, c.shownText);
        EXPECT_EQ(capture.lines()[0].hint, c.shownHint);
        EXPECT_EQ(capture.lines()[1].text, c.shownText);
    }
    // Quoted: between double quotes, a quote or backslash inside with a backslash before it.
    EXPECT_EQ(quotedForLog("Bob"), "\"Bob\"");
    EXPECT_EQ(quotedForLog(""), "\"\"");
    EXPECT_EQ(quotedForLog("Bob\x01"), "\"Bob\\x01\"");
    EXPECT_EQ(quotedForLog("say \"hi\" \\x01"), "\"say \\\"hi\\\" \\\\x01\"");
    EXPECT_EQ(quotedForLog(std::string("line\n")), "\"line\\x0A\"");
    EXPECT_EQ(quotedForLog(static_cast<const char*>(nullptr)), "\"\"");
    // Quoted text passes the logger unchanged.
    test::LogCapture capture;
    logWarning(quotedForLog("a\x02\"").c_str());
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].text, "\"a\\x02\\\"\"");
}
