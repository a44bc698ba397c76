#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace oskel::test {

// A fixture whose tests fail on a warning or error line logged while they ran, but for the lines
// a test forgives (those it means to cause). The log is one that outlives the tests: a shared
// world's capture, named by `watchedLog` (null: the world is missing, and each test fails).
class QuietLogTest : public ::testing::Test {
protected:
    virtual const LogCapture* watchedLog() const = 0;

    void SetUp() override {
        ASSERT_NE(watchedLog(), nullptr);
        forgiveLog();
    }
    void TearDown() override {
        if (!watchedLog()) return;
        const std::vector<std::string> problems = watchedLog()->warningsSince(m_firstLine);
        EXPECT_TRUE(problems.empty()) << "warnings or errors logged:" << joined(problems);
    }
    // The lines logged so far were meant.
    void forgiveLog() { m_firstLine = watchedLog()->lines().size(); }

private:
    size_t m_firstLine = 0;
};

}  // namespace oskel::test
