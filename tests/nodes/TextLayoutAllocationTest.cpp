// The text layout's work grows with the text, never with its square: the program's operator new
// counts its calls, and a text laid out on a line of its own makes as many allocations at the
// most characters a text lays out as at a thousand, a wrapped one a few more a line. (A line's
// characters were appended one at a time to a string that grew by one each time: a caption of a
// million characters copied half a million of them a million times, and its screen never came.)
// A program of its own: the counting operator new serves every test in it.

#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/TextNode.h"
#include "tests/nodes/NodeContent.h"
#include "tests/support/CountingNew.h"

using namespace oskel;
using namespace oskel::test;

namespace {

struct SLayoutWork {
    unsigned long allocations = 0;
    u32 lines = 0;
};

// A fresh text node of the block font, in a box of the width, laid out with the text.
SLayoutWork layOut(NodeContentFixture& content, const std::wstring& text, f32 width, bool wrap,
                   s32 align) {
    auto node = makeRef<TextNode>(CCreationContext(content.manager, ""));
    node->setFont(content.font());
    node->setBounds(width, 20.0f);
    node->setWordWrap(wrap);
    node->setTextHAlign(align);
    const stringw caption(text.c_str());
    const unsigned long before = allocationsSoFar();
    node->setText(caption);
    SLayoutWork work;
    work.allocations = allocationsSoFar() - before;
    work.lines = node->getLineCount();
    EXPECT_EQ(node->getDisplayText().size(), text.size());
    return work;
}

std::wstring repeated(const std::wstring& part, size_t length) {
    std::wstring text;
    while (text.size() < length) text += part;
    return text.substr(0, length);
}

TEST(TextLayoutAllocation, TheLayoutsWorkGrowsWithTheTextNotItsSquare) {
    NodeContentFixture content;
    constexpr size_t Short = 1000;
    constexpr size_t Long = TextNode::MaxLaidOutLength;
    const struct {
        const char* label;
        std::wstring part;
        f32 width;
        bool wrap;
        s32 align;
        u32 perLine;  // the most allocations a line of the long text may add (0: one line)
    } cases[] = {
        {"letters on one line", L"W", 50.0f, false, TextNode::HAlignLeft, 0},
        {"words on one line", L"word ", 50.0f, false, TextNode::HAlignLeft, 0},
        {"words centred", L" word", 50.0f, false, TextNode::HAlignCenter, 0},
        {"words justified", L" word", 50.0f, false, TextNode::HAlignJustify, 0},
        {"letters wrapped, with no break point", L"W", 50.0f, true, TextNode::HAlignLeft, 0},
        {"words wrapped", L"word ", 500.0f, true, TextNode::HAlignLeft, 16},
        {"words wrapped and justified", L"word ", 500.0f, true, TextNode::HAlignJustify, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const SLayoutWork few = layOut(content, repeated(c.part, Short), c.width, c.wrap, c.align);
        const SLayoutWork many = layOut(content, repeated(c.part, Long), c.width, c.wrap, c.align);
        if (c.perLine == 0) {
            EXPECT_EQ(many.lines, 1u);
            EXPECT_EQ(many.allocations, few.allocations);
        } else {
            // Many lines, each of many characters.
            EXPECT_GT(many.lines, few.lines * (Long / Short) / 2u);
            EXPECT_LT(many.lines, Long / 20u);
            EXPECT_LE(many.allocations, few.allocations + c.perLine * (many.lines - few.lines));
        }
    }
}

}  // namespace
