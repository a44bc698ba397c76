/*
 * Implements a one-field text editor that keeps its own text and, on each editing key, rebuilds
 * that string around the caret. The new string goes to the bound text child, and the caret moves
 * through that child's layout. The caret is held both as a position in the text and as a layout
 * line and column. moveCaretTo turns a position into a place, and moveCaretToPlace turns a place
 * back into a position, so the two stay in step. applyTemplate must run before any editing: it
 * binds the "Text" child and that child's "Cursor", then calls setText to show the stored text. An
 * input guard, timed by a replaceable clock, swallows keys that come right after creation, setText
 * or setClock.
 */
#include "engine/nodes/EditNode.h"

#include <algorithm>

#include "engine/core/CharClasses.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/TextNode.h"
#include "engine/video/render2d/CFont.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"

namespace oskel {

namespace {

// One monotonic clock, made on first use and shared by every field that has no clock of its own.
IClock& systemClock() {
    static CMonotonicClock clock;
    return clock;
}

// A carriage return and a line feed each count alone here; spanAt is what treats a CR LF pair as
// one.
bool isLineBreak(wchar_t c) { return c == KeyCharCarriageReturn || c == KeyCharLineFeed; }

// The characters a removal at the position takes: a CR LF pair goes as one.
s32 spanAt(const stringw& text, s32 position) {
    // Example: in "a\r\nb", position 1 starts the pair and gives 2, while position 2 (the lone LF)
    // gives 1; the last character always gives 1, because it has no follower.
    const s32 length = static_cast<s32>(text.size());
    if (position + 1 < length && text[static_cast<u32>(position)] == KeyCharCarriageReturn &&
        text[static_cast<u32>(position + 1)] == KeyCharLineFeed)
        return 2;
    return 1;
}

// Returns a copy of the text without count characters from the position. Example: "abcde", 1, 2
// gives "a" + "de" = "ade". A position of 0 keeps no prefix, and a range that reaches the end
// keeps no suffix.
stringw withoutRange(const stringw& text, s32 position, s32 count) {
    const s32 length = static_cast<s32>(text.size());
    stringw result = position > 0 ? text.subString(0, static_cast<u32>(position)) : stringw();
    if (position + count < length)
        result += text.subString(static_cast<u32>(position + count), length - position - count);
    return result;
}

// Returns a copy with the character inserted before the position; a position equal to the length
// appends it. Example: "ab", 1, 'x' gives "axb".
stringw withChar(const stringw& text, s32 position, wchar_t character) {
    const s32 length = static_cast<s32>(text.size());
    stringw result = position > 0 ? text.subString(0, static_cast<u32>(position)) : stringw();
    result.append(character);
    if (position < length) result += text.subString(static_cast<u32>(position), length - position);
    return result;
}

}  // namespace

// The guard starts at construction, so keys within InputGuardMs of the field's creation are
// swallowed as well.
EditNode::EditNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : ControlNode(context, parent, manager),
      m_clock(&systemClock()),
      m_guardTime(m_clock->nowMs()) {}

// Releases the references to the template parts.
EditNode::~EditNode() {
    m_textChild = nullptr;
    m_cursor = nullptr;
}

const CPropertyTable& EditNode::getPropertyTable() const {
    // Built once on the first call and shared by every EditNode. "Text" and "InputMask" are set
    // through their setters, so loading shows the text and recomputes the mask's class bits;
    // "InputMask" is read as narrow text.
    static const CPropertyTable table = [this] {
        CPropertyTable t = ControlNode::getPropertyTable();
        TPropertyTableBuilder<EditNode>(t)
            .field<&EditNode::m_text, &EditNode::setText, CWideTextBox>("Text").saved().copiedBySetter()
            .field<&EditNode::m_maxLength>("MaxTextLength").saved(NoLengthLimit)
            .field<&EditNode::m_mask, &EditNode::setInputMask>("InputMask")
                .saved().loadedWith<CNarrowTextBox>().copiedBySetter();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(EditNode, NodeTypeEdit, ControlNode)

// ---- Settings ----

void EditNode::setClock(IClock* clock) {
    // A null clock restores the system clock. The guard restarts at the new clock's own time, so a
    // clock with another origin does not leave a stale guard.
    m_clock = clock ? clock : &systemClock();
    m_guardTime = m_clock->nowMs();
}

// Without a text child the text is only stored; applyTemplate calls setText again and shows it
// then.
void EditNode::setText(const stringw& text) {
    m_text = text;
    if (!m_textChild) return;
    m_textChild->setText(m_text);
    moveCaretTo(0);
    m_guardTime = m_clock->nowMs();
}

void EditNode::setInputMask(const stringc& mask) {
    m_mask = mask;
    // An empty mask is handled apart: isCharAllowed lets every character through without reading
    // m_allowed.
    if (mask.empty()) {
        m_allowed = CharClassAll;
        return;
    }
    // Each known mask letter ORs in its class, and unknown letters add nothing. Example: "0a"
    // gives Digit | Letter = 3. A non-empty mask of only unknown letters leaves 0, which refuses
    // every character.
    m_allowed = 0;
    for (u32 i = 0; i < mask.size(); ++i) {
        switch (mask[i]) {
            case '0':
                m_allowed |= CharClassDigit;
                break;
            case 'a':
            case 'A':
                m_allowed |= CharClassLetter;
                break;
            case 's':
            case 'S':
                m_allowed |= CharClassBlank;
                break;
            case 'r':
            case 'R':
                m_allowed |= CharClassLineBreak;
                break;
            case 't':
            case 'T':
                m_allowed |= CharClassTab;
                break;
            default:
                break;
        }
    }
}

bool EditNode::isCharAllowed(wchar_t character) const {
    const u32 c = static_cast<u32>(character);
    // A character the text's font has no glyph for would be kept but never shown.
    // Line breaks and tabs lay the text out as blanks.
    const bool layout = isLineBreak(character) || c == KeyCharTab;
    // The font test comes before the mask, so it applies even with an empty mask. It is skipped
    // when there is no text child or no font.
    if (!layout && m_textChild && m_textChild->getFont() && !m_textChild->getFont()->hasGlyph(c))
        return false;
    if (m_mask.empty()) return true;
    if ((m_allowed & CharClassLineBreak) && isLineBreak(character)) return true;
    if ((m_allowed & CharClassTab) && c == KeyCharTab) return true;
    if ((m_allowed & CharClassDigit) && isDecimalDigitChar(c)) return true;
    if ((m_allowed & CharClassLetter) && isLetterChar(c)) return true;
    // The blank class also takes the tab, so "S" allows a tab without "T".
    if ((m_allowed & CharClassBlank) && (character == CharSpace || c == KeyCharTab)) return true;
    return false;
}

bool EditNode::atLengthLimit() const {
    // Counts characters, so a CR LF pair uses two. Example: with a limit of 3, "abc" is at the
    // limit. NoLengthLimit is never reached.
    return m_maxLength != NoLengthLimit && static_cast<s32>(m_text.size()) >= m_maxLength;
}

// ---- Caret ----

void EditNode::moveCaretTo(s32 position) {
    const s32 length = static_cast<s32>(m_text.size());
    // Clamps into 0..length, so the caret may sit after the last character. Without a text child,
    // the line and column keep their old values.
    m_caretPosition = std::max(0, std::min(position, length));
    if (m_textChild) m_textChild->getCaretPlace(m_caretPosition, m_caretLine, m_caretColumn);
    placeCaret();
}

void EditNode::moveCaretToPlace(s32 line, s32 column) {
    if (!m_textChild) return;
    // A key that leaves the place as it is keeps the position (it may lie in blanks that the
    // alignment does not show).
    if (line == m_caretLine && column == m_caretColumn) {
        placeCaret();
        return;
    }
    // A negative result means the place maps to no position: the caret keeps its old one, and only
    // the cursor is placed again.
    const s32 position = m_textChild->getCaretPosition(line, column);
    if (position >= 0)
        moveCaretTo(position);
    else
        placeCaret();
}

void EditNode::placeCaret() {
    // The cursor is a child of the text node, so these coordinates are taken in the text node's
    // own space.
    if (!m_cursor || !m_textChild) return;
    const TextNode* text = m_textChild.get();
    const f32 y = text->getLineTop(m_caretLine);
    const f32 x = m_caretColumn < 0
                      ? text->getLineLeft(m_caretLine)
                      : text->getCharRect(m_caretLine, m_caretColumn).LowerRightCorner.X;
    m_cursor->setPosition(vector3df(x, y, 0.0f));
}

void EditNode::showEdit(s32 caret) {
    // The text goes to the child first, so the caret lookup in moveCaretTo reads the new layout.
    if (m_textChild) m_textChild->setText(m_text);
    moveCaretTo(caret);
}

void EditNode::postValueChanged() {
    // The notice goes to the field itself first, then up through its parents.
    postEventToParent(DispatchSelfThenParents, makeEvent<CEventNodeValueChanged>(this).get());
}

bool EditNode::withinGuard() {
    const u64 now = m_clock->nowMs();
    // Example: with the guard at 1000, a key at 1050 is swallowed and one at 1100 is not. A clock
    // reading earlier than the guard time counts as outside the guard, so the unsigned difference
    // never wraps.
    return now >= m_guardTime && now - m_guardTime < InputGuardMs;
}

// ---- Template and focus ----

void EditNode::applyTemplate() {
    // Without a scene manager no template is applied and nothing is bound.
    if (!getSceneManager()) return;
    // Keeps this node referenced while the base rebuilds the template instance and the old parts
    // are released.
    CRefPtr<BaseNode> self(this);
    ControlNode::applyTemplate();
    // The old parts are dropped before the search, so a template without "Text" or "Cursor" leaves
    // them null rather than stale.
    m_textChild = nullptr;
    m_cursor = nullptr;
    if (ControlNode* instance = getTemplateInstance())
        m_textChild.assign(asTextNode(instance->findChildByName(CNameId("Text").getId(), 1)));
    if (m_textChild) {
        // The field shows what was typed: "%" and dictionary keys stay as they are.
        m_textChild->setTranslated(false);
        m_cursor.assign(m_textChild->findChildByName(CNameId("Cursor").getId(), 1));
    }
    // Shows the stored text in the new child, puts the caret at 0 and restarts the guard.
    setText(m_text);
    if (m_cursor) m_cursor->setVisible(isFocused());
}

void EditNode::setFocused(bool focused) {
    // The base runs first, so isFocused already reports the new state.
    ControlNode::setFocused(focused);
    if (m_cursor) m_cursor->setVisible(isFocused());
}

// ---- Input ----

bool EditNode::onMouseLeftDown(CEvent* event) {
    // When the base refuses the click it is not taken and the caret stays.
    if (!ControlNode::onMouseLeftDown(event)) return false;
    if (!m_textChild) return true;
    auto* e = static_cast<CEventMouseLeftDown*>(event);
    TextNode* text = m_textChild.get();
    // Refreshes the transform so the inverse maps the pointer through the node's current
    // placement.
    if (text->isTransformDirty()) text->updateAbsoluteTransform();
    matrix4 inverse;
    // A transform without an inverse (such as a zero scale) takes the click without moving the
    // caret.
    if (!text->getAbsoluteTransform().getInverse(inverse)) return true;
    vector3df local(static_cast<f32>(e->getX()), static_cast<f32>(e->getY()), 0.0f);
    inverse.transformVect(local);
    s32 line = 0, column = -1;
    text->getCharIndexAt(vector2df(local.X, local.Y), line, column);
    moveCaretToPlace(line, column);
    return true;
}

bool EditNode::onKeyDown(CEvent* event) {
    // Keys pressed before the field can edit, or right after its text was set, are swallowed.
    if (!m_textChild || withinGuard()) return true;
    CRefPtr<BaseNode> self(this);
    auto* e = static_cast<CEventKeyboardKey*>(event);
    TextNode* text = m_textChild.get();
    // Derives the line and column again from the stored position against the child's current
    // layout before any key uses them.
    m_textChild->getCaretPlace(m_caretPosition, m_caretLine, m_caretColumn);
    const s32 line = m_caretLine;
    const s32 column = m_caretColumn;
    const s32 lines = static_cast<s32>(text->getLineCount());
    // The character count of a layout line; its last column is that count minus 1, and an empty
    // line gives -1.
    auto lengthOf = [text](s32 l) {
        return static_cast<s32>(text->getLine(static_cast<u32>(l)).size());
    };
    const s32 position = m_caretPosition;

    switch (e->getKey()) {
        case VirtualKeyBackspace:
            if (position > 0) {
                // A CR LF pair just before the caret goes as one. Example: in "a\r\nb" with the
                // caret at 3, position 1 starts a pair, so from is 1; the text becomes "ab" and
                // the caret 1.
                const s32 from = position >= 2 && spanAt(m_text, position - 2) == 2 ? position - 2
                                                                                    : position - 1;
                m_text = withoutRange(m_text, from, position - from);
                showEdit(from);
            } else {
                placeCaret();
            }
            postValueChanged();
            return true;
        case VirtualKeyDelete:
            if (position < static_cast<s32>(m_text.size())) {
                // Deletes at the caret, and a CR LF pair goes as one; the caret keeps its
                // position.
                m_text = withoutRange(m_text, position, spanAt(m_text, position));
                showEdit(position);
            } else {
                placeCaret();
            }
            postValueChanged();
            return true;
        case VirtualKeyEnter:
            // Inserts a single line feed, never a CR LF pair, and only when both the length limit
            // and the mask allow it. Only an insertion posts the value change.
            if (!atLengthLimit() && isCharAllowed(KeyCharLineFeed)) {
                m_text = withChar(m_text, position, KeyCharLineFeed);
                showEdit(position + 1);
                postValueChanged();
            } else {
                placeCaret();
            }
            return true;
        case VirtualKeyEnd:
            // The last column of the line; on an empty line this is -1, the line's start.
            moveCaretToPlace(line, lengthOf(line) - 1);
            return true;
        case VirtualKeyHome:
            moveCaretToPlace(line, -1);
            return true;
        case VirtualKeyLeft:
            // From the line's start, Left goes to the end of the previous line; on the first
            // line's start it only places the cursor again.
            if (column >= 0)
                moveCaretToPlace(line, column - 1);
            else if (line > 0)
                moveCaretToPlace(line - 1, lengthOf(line - 1) - 1);
            else
                placeCaret();
            return true;
        case VirtualKeyRight:
            // From the line's end, Right goes to the start of the next line.
            if (column < lengthOf(line) - 1)
                moveCaretToPlace(line, column + 1);
            else if (line + 1 < lines)
                moveCaretToPlace(line + 1, -1);
            else
                placeCaret();
            return true;
        case VirtualKeyUp:
            // On the first line, Up is passed to the base for focus navigation. Otherwise the
            // column is cut to the previous line's last one.
            if (line <= 0) return ControlNode::onKeyDown(event);
            moveCaretToPlace(line - 1, std::min(column, lengthOf(line - 1) - 1));
            return true;
        case VirtualKeyDown:
            // On the last line, Down is passed on. Column -1 stays at the start of the next line.
            if (line + 1 >= lines) return ControlNode::onKeyDown(event);
            moveCaretToPlace(line + 1,
                             column >= 0 ? std::min(column, lengthOf(line + 1) - 1) : column);
            return true;
        default:
            break;
    }

    const wchar_t character = static_cast<wchar_t>(e->getChar());
    // No character, a control character other than a tab or a line break (Escape, Ctrl and a
    // letter), or one the mask refuses: the key goes on to focus navigation.
    const bool control = isControlChar(static_cast<u32>(character)) && character != KeyCharTab &&
                         !isLineBreak(character);
    // A key with no character, a control character, or a refused character goes to the base and so
    // to focus navigation. A tab or a line break, when the mask allows it, is inserted here.
    if (character == 0 || control || !isCharAllowed(character))
        return ControlNode::onKeyDown(event);
    // At the limit the character is taken but dropped, and the cursor is placed again.
    if (atLengthLimit()) {
        placeCaret();
        return true;
    }
    // Inserts at the caret, and the caret follows the new character.
    m_text = withChar(m_text, position, character);
    showEdit(position + 1);
    postValueChanged();
    return true;
}

// ---- Copy and properties ----

}  // namespace oskel
