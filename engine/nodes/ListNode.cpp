/*
 * Implements a scrolling list. A model of items (texts, images, template name, enabled and checked
 * flags, user data) is shown through a fixed grid of elements cloned from the template's "Element"
 * child into an internal container. m_top is the first item shown, and element i shows item m_top
 * + i, wrapped when the list is circular. applyTemplate binds the parts and the text and image
 * slots, layoutElements clones and places the grid, and refreshElements copies item data into the
 * elements. Every change of top, selection or model ends in a refresh and a slider update. Notices
 * from elements, the prev and next buttons, the slider and element check boxes drive the
 * selection, scrolling and the list notices posted to the parents.
 */
#include "engine/nodes/ListNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/CLogger.h"
#include "engine/core/event/DeviceEvents.h"
#include "engine/core/event/VirtualKeys.h"
#include "engine/nodes/ButtonNode.h"
#include "engine/nodes/NodeResources.h"
#include "engine/nodes/SliderNode.h"
#include "engine/nodes/SpriteNode.h"
#include "engine/nodes/TextNode.h"
#include "engine/properties/CPropertySet.h"
#include "engine/scene/SceneManager.h"
#include "engine/video/render2d/CAtlasTexture.h"

namespace oskel {

namespace {

// "stringwArray" values; a value of another type is the empty array.
struct CStringWArrayBox {
    // Both the dynamic type and the type id must match; otherwise the value reads as an empty
    // array.
    static array<stringw> unbox(const IPropertyData* value) {
        const auto* typed = dynamic_cast<const CPropertyDataStringWArray*>(value);
        return typed && typed->getTypeId() == PropertyTypeStringWArray ? typed->getValue()
                                                                       : array<stringw>();
    }
    static CRefPtr<IPropertyData> box(const array<stringw>& value) {
        return makeRef<CPropertyDataStringWArray>(value);
    }
    static const stringw& typeName() { return CPropertyDataStringWArray::staticTypeName(); }
};

// Name ids of the template parts the list looks for, computed once by partNames.
struct SPartNames {
    s32 element, prevButton, nextButton, slider, text, image, checkBox;
};

const SPartNames& partNames() {
    static const SPartNames names{CNameId("Element").getId(),    CNameId("PrevButton").getId(),
                                  CNameId("NextButton").getId(), CNameId("Slider").getId(),
                                  CNameId("Text").getId(),       CNameId("Image").getId(),
                                  CNameId("CheckBox").getId()};
    return names;
}

// Whole elements that fit a length: at least one, also for an element without size.
s32 fitCount(f32 length, f32 elementLength) {
    // The negated test also catches NaN. Example: a length of 100 with elements of 30 gives
    // floor(3.33) = 3, and elements of 200 give 0, raised to 1. The count is capped at
    // MaxElements.
    if (!(elementLength > 0.0f)) return 1;
    const f32 fit = std::floor(length / elementLength);
    if (!(fit >= 1.0f)) return 1;
    return fit > static_cast<f32>(ListNode::MaxElements) ? static_cast<s32>(ListNode::MaxElements)
                                                         : static_cast<s32>(fit);
}

}  // namespace

// Routes press previews, presses, hovers and value changes that reach the list to its handlers.
OSKEL_BEGIN_EVENT_MAP(ListNode, ControlNode)
OSKEL_EVENT_HANDLER(EventNodePressPreview, onNodePressedPreview)
OSKEL_EVENT_HANDLER(EventNodePressed, onNodePressed)
OSKEL_EVENT_HANDLER(EventNodeHovered, onNodeHovered)
OSKEL_EVENT_HANDLER(EventNodeValueChanged, onValueChanged)
OSKEL_END_EVENT_MAP()

ListNode::ListNode(const CCreationContext& context, BaseNode* parent, SceneManager* manager)
    : ControlNode(context, parent, manager) {
    // The container exists from construction on, so elements always have a parent under the list.
    ensureContainer();
}

ListNode::~ListNode() {
    releaseTemplateParts();
    m_items.clear();
    m_container = nullptr;
}

const CPropertyTable& ListNode::getPropertyTable() const {
    // Built once and shared by every list. "Strings" is read and written through getStrings and
    // setStrings, but copying goes through copyItemsFrom, which copies every field of every item,
    // not only the first texts.
    static const CPropertyTable table = [this] {
        CPropertyTable t = ControlNode::getPropertyTable();
        // Files set the selection and the top once the switches that steer them are in place.
        TPropertyTableBuilder<ListNode>(t)
            .field<&ListNode::m_selected, &ListNode::selectItem>("SelectedItem")
                .saved(0).loadedAfter("IsSelectWhileListingOn")
            .field<&ListNode::m_top, &ListNode::setTopItem>("TopItem").saved(0).loadedAfter("SelectedItem")
            .field<&ListNode::m_circular>("Circular").saved(true)
            .field<&ListNode::m_orientation, &ListNode::setOrientation>("Orientation").saved(OrientationColumn)
            .field<&ListNode::m_selectWhileListing>("IsSelectWhileListingOn").saved()
            .accessors<&ListNode::getStrings, &ListNode::setStrings, CStringWArrayBox>("Strings")
                .saved().copiedBy<&ListNode::copyItemsFrom>();
        return t;
    }();
    return table;
}

OSKEL_DEFINE_NODE_CLASS(ListNode, NodeTypeList, ControlNode)

// ---- The element container ----

void ListNode::ensureContainer() {
    // A container that is no longer this node's child is replaced by a fresh, empty one; the old
    // one is not reused.
    if (m_container && m_container->getParent() == this) return;
    // Added first, flagged after: it stays among the children (drawn, hit and routed) but is
    // neither saved nor copied.
    CRefPtr<BaseNode> container = CRefPtr<BaseNode>::fromRaw(
        new BaseNode(CCreationContext(getContentManager(), ""), nullptr, nullptr));
    addChild(container.get());
    container->setInternal(true);
    m_container = container;
}

void ListNode::onLoaded() {
    // Reading a scene file empties the children: the container comes back.
    ensureContainer();
    ControlNode::onLoaded();
}

// Elements are the container's children, in order; with no container there are none.
u32 ListNode::getElementCount() const { return m_container ? m_container->getChildCount() : 0; }

BaseNode* ListNode::getElement(u32 k) const {
    return k < getElementCount() ? m_container->getChildren()[k] : nullptr;
}

s32 ListNode::elementIndexOf(const BaseNode* node) const {
    // Only a direct child of the container counts; anything else gives -1.
    if (!node || !m_container || node->getParent() != m_container.get()) return -1;
    const std::vector<BaseNode*>& elements = m_container->getChildren();
    auto found = std::find(elements.begin(), elements.end(), node);
    return found == elements.end() ? -1 : static_cast<s32>(found - elements.begin());
}

vector3df ListNode::getElementPosition(s32 k) const {
    // An index outside the elements gives the origin.
    if (k < 0 || static_cast<u32>(k) >= getElementCount()) return vector3df(0.0f, 0.0f, 0.0f);
    return getElement(static_cast<u32>(k))->getPosition();
}

// ---- Index rules ----

s32 ListNode::getVisibleLines() const {
    // A line is a row in the Column and GridRows orientations, whose items run down, so the
    // visible lines are the rows; otherwise it is a column.
    return m_orientation == OrientationColumn || m_orientation == OrientationGridRows ? m_rows
                                                                                      : m_columns;
}

s32 ListNode::getItemsPerLine() const {
    // A GridColumns column holds m_rows items, and a GridRows row holds m_columns; single-line
    // orientations hold 1.
    switch (m_orientation) {
        case OrientationGridColumns:
            return m_rows;
        case OrientationGridRows:
            return m_columns;
        default:
            return 1;
    }
}

s32 ListNode::getTotalLines() const {
    const s32 n = static_cast<s32>(m_items.size());
    const s32 perLine = getItemsPerLine();
    if (perLine <= 0) return 0;
    // Rounds up. Example: 7 items at 3 per line give 2 + 1 = 3 lines.
    return n / perLine + (n % perLine != 0 ? 1 : 0);
}

// Example with 5 items: 7 gives 2 when circular and 4 otherwise; -1 gives 4 when circular and 0
// otherwise; -6 gives ((-1) + 5) % 5 = 4. An empty list always gives 0.
s32 ListNode::wrapIndex(s32 index) const {
    const s32 n = static_cast<s32>(m_items.size());
    if (n == 0) return 0;
    if (index >= 0 && index < n) return index;
    if (index >= n) return m_circular ? index % n : n - 1;
    // Below 0: around from the end (-1 is the last item, -n the first).
    return m_circular ? ((index % n) + n) % n : 0;
}

// The element that shows the item, or -1. The first branch may return a value outside
// 0..elements-1, so callers check it. Example: with 10 items, 4 elements and top 8, wrapAt is 2:
// item 9 gives 1, item 1 gives 4 + 1 - 2 = 3, and item 5 gives -1.
s32 ListNode::elementOfItem(s32 item) const {
    const s32 n = static_cast<s32>(m_items.size());
    if (n == 0) return -1;
    const s32 e = static_cast<s32>(getElementCount());
    if (m_top + e < n || (item >= m_top && item <= n - 1)) return item - m_top;
    if (item < 0) return -1;
    const s32 wrapAt = (m_top + e) % n;
    return item < wrapAt ? e + item - wrapAt : -1;
}

// Example: with 10 items and top 8, element 3 is item 1 when circular and item 9 (the last)
// otherwise.
s32 ListNode::itemOfElement(s32 element) const { return wrapIndex(m_top + element); }

// A circular list may start at any item. Otherwise top may not go past the last full page.
// Example: 10 items in a column of 4 rows give last = (10 - 4) * 1 = 6, so 8 becomes 6.
s32 ListNode::clampTop(s32 index) const {
    if (m_circular) return wrapIndex(index);
    if (m_items.empty() || getElementCount() == 0 || index < 0) return 0;
    const s32 last = std::max(0, (getTotalLines() - getVisibleLines()) * getItemsPerLine());
    return std::min(index, last);
}

// ---- The model ----

void ListNode::setItemsCount(u32 count) {
    // Items already present are kept. setTopItem clamps the top to the new count and refreshes.
    m_items.resize(count);
    setTopItem(m_top);
}

void ListNode::setItemText(s32 item, u32 k, const stringw& text) {
    // An index isItem refuses is ignored. The item's text list grows to hold slot k, and the slots
    // added on the way are empty.
    if (!isItem(item)) return;
    std::vector<stringw>& texts = m_items[static_cast<u32>(item)].texts;
    if (texts.size() <= k) texts.resize(k + 1);
    texts[k] = text;
}

const stringw& ListNode::getItemText(s32 item, u32 k) const {
    static const stringw empty;
    // A missing item or slot reads as a shared empty string.
    if (!isItem(item)) return empty;
    const std::vector<stringw>& texts = m_items[static_cast<u32>(item)].texts;
    return k < texts.size() ? texts[k] : empty;
}

void ListNode::setItemImage(s32 item, u32 k, CAtlasTexture* image) {
    if (!isItem(item)) return;
    std::vector<CRefPtr<CAtlasTexture>>& images = m_items[static_cast<u32>(item)].images;
    // The list grows as for texts; the item holds the image through its reference.
    if (images.size() <= k) images.resize(k + 1);
    images[k].assign(image);
}

CAtlasTexture* ListNode::getItemImage(s32 item, u32 k) const {
    if (!isItem(item)) return nullptr;
    const std::vector<CRefPtr<CAtlasTexture>>& images = m_items[static_cast<u32>(item)].images;
    return k < images.size() ? images[k].get() : nullptr;
}

void ListNode::setItemTemplate(s32 item, s32 templateName) {
    if (isItem(item)) m_items[static_cast<u32>(item)].templateName = templateName;
}

s32 ListNode::getItemTemplate(s32 item) const {
    return isItem(item) ? m_items[static_cast<u32>(item)].templateName : -1;
}

void ListNode::setItemEnabled(s32 item, bool enabled) {
    if (isItem(item)) m_items[static_cast<u32>(item)].enabled = enabled;
}

bool ListNode::isItemEnabled(s32 item) const {
    return isItem(item) && m_items[static_cast<u32>(item)].enabled;
}

void ListNode::setItemChecked(s32 item, bool checked) {
    if (isItem(item)) m_items[static_cast<u32>(item)].checked = checked;
}

bool ListNode::isItemChecked(s32 item) const {
    return isItem(item) && m_items[static_cast<u32>(item)].checked;
}

void ListNode::setItemData(s32 item, IReferenceCounted* data) {
    if (isItem(item)) m_items[static_cast<u32>(item)].userData.assign(data);
}

IReferenceCounted* ListNode::getItemData(s32 item) const {
    return isItem(item) ? m_items[static_cast<u32>(item)].userData.get() : nullptr;
}

void ListNode::setStrings(const array<stringw>& strings) {
    // Only each item's first text is set; the other fields of items that are kept stay. The final
    // refresh shows the texts, since setItemsCount refreshed before they were set.
    setItemsCount(strings.size());
    for (u32 i = 0; i < strings.size(); ++i) setItemText(static_cast<s32>(i), 0, strings[i]);
    refreshElements();
}

array<stringw> ListNode::getStrings() const {
    array<stringw> strings;
    // One entry per item: its first text, or an empty string when it has none.
    for (u32 i = 0; i < m_items.size(); ++i) strings.push_back(getItemText(static_cast<s32>(i), 0));
    return strings;
}

// ---- Layout ----

void ListNode::computeGrid() {
    // Without an element template the grid keeps its former size.
    if (!m_elementTemplate) return;
    const vector3df& element = m_elementTemplate->getBounds();
    const vector3df& bounds = getBounds();
    m_columns = fitCount(bounds.X, element.X);
    m_rows = fitCount(bounds.Y, element.Y);
    // Multiplied in 64 bits so a large grid cannot overflow. Over MaxElements, the rows are cut to
    // MaxElements / columns, with at least 1; fitCount already caps the columns at MaxElements.
    if (static_cast<u64>(m_columns) * static_cast<u64>(m_rows) > MaxElements) {
        stringc hint("list \"");
        hint += getNodeName();
        hint += "\": ";
        hint += std::to_string(m_columns).c_str();
        hint += " x ";
        hint += std::to_string(m_rows).c_str();
        CLogger::instance().logHint(
            "A list's element is too small for its bounds: the elements are limited", hint.c_str(),
            LogWarning);
        m_rows = std::max<s32>(1, static_cast<s32>(MaxElements) / m_columns);
    }
}

void ListNode::layoutElements() {
    computeGrid();
    ensureContainer();
    // Keeps the list referenced while its old elements are removed.
    CRefPtr<BaseNode> self(this);
    m_container->removeAllChildren();
    // The old elements are gone, so no element holds the selected look any more.
    m_selectedLookElement = -1;
    // Without an element template, the list is left with no elements.
    if (!m_elementTemplate) return;
    const s32 count = m_columns * m_rows;
    for (s32 i = 0; i < count; ++i) {
        BaseNode* element = m_elementTemplate->clone(m_container.get(), getSceneManager());
        // A failed clone stops the loop, leaving fewer elements than the grid.
        if (!element) return;
        element->setNameId(CNameId(("Element" + std::to_string(i)).c_str()).getId());
    }
    const f32 w = m_elementTemplate->getBounds().X;
    const f32 h = m_elementTemplate->getBounds().Y;
    // Keeps each element's depth, and makes the clone visible, since the template element itself
    // is hidden.
    auto place = [this](s32 index, f32 x, f32 y) {
        BaseNode* element = getElement(static_cast<u32>(index));
        if (!element) return;
        element->setPosition(vector3df(x, y, element->getPosition().Z));
        element->setVisible(true);
    };
    switch (m_orientation) {
        case OrientationColumn:
            for (s32 r = 0; r < m_rows; ++r) place(r, 0.0f, static_cast<f32>(r) * h);
            break;
        case OrientationRow:
            for (s32 c = 0; c < m_columns; ++c) place(c, static_cast<f32>(c) * w, 0.0f);
            break;
        case OrientationGridColumns:
            // Fills each column top to bottom first. Example: with 2 columns of 3 rows, element 4
            // lands at column 1, row 1.
            for (s32 c = 0; c < m_columns; ++c)
                for (s32 r = 0; r < m_rows; ++r)
                    place(c * m_rows + r, static_cast<f32>(c) * w, static_cast<f32>(r) * h);
            break;
        default:
            // GridRows and any other orientation fill row by row.
            for (s32 r = 0; r < m_rows; ++r)
                for (s32 c = 0; c < m_columns; ++c)
                    place(r * m_columns + c, static_cast<f32>(c) * w, static_cast<f32>(r) * h);
            break;
    }
}

void ListNode::setOrientation(s32 orientation) {
    // Any value out of range falls back to a column.
    m_orientation =
        orientation >= 0 && orientation < OrientationCount ? orientation : OrientationColumn;
    layoutElements();
}

void ListNode::refreshElements() {
    CRefPtr<BaseNode> self(this);
    const s32 n = static_cast<s32>(m_items.size());
    const s32 count = static_cast<s32>(getElementCount());
    // Items without a template of their own take the one of the template's element.
    const ControlNode* elementTemplate = asControlNode(m_elementTemplate.get());
    const s32 elementTemplateName = elementTemplate ? elementTemplate->getTemplateName() : -1;
    s32 selectedElement = -1;
    for (s32 i = 0; i < count; ++i) {
        // Holds the element while its setters run.
        CRefPtr<BaseNode> element(getElement(static_cast<u32>(i)));
        if (!element) break;
        s32 c = m_top + i;
        // Past the last item, elements wrap only in a circular list with more items than elements;
        // otherwise they are hidden. Example: 10 items, 4 elements and top 8 show 8, 9, 0, 1.
        if (c >= n) {
            if (m_circular && n > count) {
                c %= n;
            } else {
                element->setVisible(false);
                continue;
            }
        }
        const ListItem& item = m_items[static_cast<u32>(c)];
        element->setVisible(true);
        ControlNode* control = asControlNode(element.get());
        if (control)
            control->setTemplateName(item.templateName != -1 ? item.templateName
                                                             : elementTemplateName);
        const std::vector<BaseNode*>& parts = element->getChildren();
        // The j-th "Text" slot shows the item's j-th text, or an empty one; slots beyond the
        // element's children are skipped.
        for (u32 j = 0; j < m_textSlots.size(); ++j) {
            if (m_textSlots[j] >= parts.size()) continue;
            if (TextNode* text = asTextNode(parts[m_textSlots[j]]))
                text->setText(j < item.texts.size() ? item.texts[j] : stringw());
        }
        // The image slots work the same way; a missing image clears the sprite.
        for (u32 j = 0; j < m_imageSlots.size(); ++j) {
            if (m_imageSlots[j] >= parts.size()) continue;
            BaseNode* part = parts[m_imageSlots[j]];
            if (part->isKindOf(NodeTypeSprite))
                static_cast<SpriteNode*>(part)->setAtlasTexture(
                    j < item.images.size() ? item.images[j].get() : nullptr);
        }
        if (control) control->setEnabled(item.enabled);
        if (c == m_selected) {
            // The selected look of a disabled item is its disabled one: the item takes no
            // press, and must not look as if it did.
            element->setState(control && !item.enabled ? visualStates().FocusDisable
                                                        : visualStates().Focus);
            selectedElement = i;
        }
        // A "CheckBox" that is a direct child of the element shows the item's checked flag;
        // setChecked posts nothing.
        if (CheckBoxNode* box = asCheckBoxNode(element->findChildByName(partNames().checkBox, 1)))
            box->setChecked(item.checked);
    }
    moveSelectedLook(selectedElement);
    updateSlider();
}

void ListNode::moveSelectedLook(s32 element) {
    // Records which element shows the selected look. The element that showed it before is asked to
    // work out its state again, so the look leaves it; nothing happens when the element is
    // unchanged or none showed it before.
    const s32 before = m_selectedLookElement;
    m_selectedLookElement = element;
    if (before == element || before < 0) return;
    if (ControlNode* left = asControlNode(getElement(static_cast<u32>(before))))
        left->onFocusedChanged();
}

// ---- Selection and scrolling ----

void ListNode::setTopItem(s32 index) {
    CRefPtr<BaseNode> self(this);
    // When all items fit in the elements, the top is always 0.
    m_top = clampTop(index);
    if (static_cast<s32>(getElementCount()) >= static_cast<s32>(m_items.size())) m_top = 0;
    refreshElements();
    // Applies the selection again without scrolling, so focus follows the new page; the selection
    // itself does not change.
    setSelectedItem(m_selected, false);
    updateSlider();
}

void ListNode::setSelectedItem(s32 index, bool scroll) {
    CRefPtr<BaseNode> self(this);
    const s32 before = m_selected;
    // When the selected element is off the page, the focused child gives up focus, and a scroll
    // makes the item the top. setTopItem clamps that top, and its inner call does not scroll
    // again. The selection-changed notice goes out only when the index changes.
    m_selected = wrapIndex(index);
    const s32 element = elementOfItem(m_selected);
    if (element < 0 || element >= static_cast<s32>(getElementCount())) {
        if (ControlNode* focused = asControlNode(getFocusedChild())) focused->setFocused(false);
        if (scroll) setTopItem(m_selected);
    } else if (isFocused()) {
        ControlNode* control = asControlNode(getElement(static_cast<u32>(element)));
        if (control && !control->isFocused()) control->setFocused(true);
    }
    if (m_selected != before)
        postEventToParent(DispatchSelfThenParents,
                          makeEvent<CEventNodeListSelectionChanged>(this, m_selected).get());
}

// Selects the current item again with scrolling, so it shows and takes the focus.
void ListNode::focusDefaultObject() { setSelectedItem(m_selected, true); }

// The slider counts lines: the maximum is the total, the value is the top line and the knob spans
// the visible lines. Example: 10 items in 4 rows with top 6 give 10, 6 and 4.
void ListNode::updateSlider() {
    if (!m_slider) return;
    const s32 visible = getVisibleLines();
    const s32 perLine = getItemsPerLine();
    if (visible == 0 || perLine == 0) return;
    // An empty list shows its bar as one whose lines all fit: the knob over the whole track, at
    // the top (not where the template or the last items left it).
    const s32 total = std::max(getTotalLines(), 1);
    // Holds the slider while its setters run.
    CRefPtr<SliderNode> slider = m_slider;
    slider->setMinValue(0.0f);
    slider->setMaxValue(static_cast<f32>(total));
    slider->setValue(static_cast<f32>(m_top / perLine));
    slider->setKnobExtent(static_cast<f32>(visible));
}

// ---- Template ----

TextNode* ListNode::getElementTemplateText(u32 k) const {
    // The k-th text slot of the hidden template element itself, not of a clone.
    if (!m_elementTemplate || k >= m_textSlots.size()) return nullptr;
    const std::vector<BaseNode*>& parts = m_elementTemplate->getChildren();
    return m_textSlots[k] < parts.size() ? asTextNode(parts[m_textSlots[k]]) : nullptr;
}

// Emptying the slot lists means a refresh writes no texts or images until the next binding.
void ListNode::releaseTemplateParts() {
    m_elementTemplate = nullptr;
    m_prevButton = nullptr;
    m_nextButton = nullptr;
    m_slider = nullptr;
    m_textSlots.clear();
    m_imageSlots.clear();
}

// The order matters. The base builds the instance, the old parts are released, and the new ones
// are found among the instance's direct children. The template element is hidden so only clones
// show, and slots record the child indices of "Text" text nodes and "Image" sprites. Then the grid
// is laid out and filled.
void ListNode::applyTemplate() {
    if (!getSceneManager()) return;
    CRefPtr<BaseNode> self(this);
    ControlNode::applyTemplate();
    releaseTemplateParts();
    const SPartNames& names = partNames();
    if (ControlNode* instance = getTemplateInstance()) {
        m_elementTemplate.assign(instance->findChildByName(names.element, 1));
        if (m_elementTemplate) m_elementTemplate->setVisible(false);
        m_prevButton.assign(instance->findChildByName(names.prevButton, 1));
        m_nextButton.assign(instance->findChildByName(names.nextButton, 1));
        m_slider.assign(asSliderNode(instance->findChildByName(names.slider, 1)));
    }
    if (m_elementTemplate) {
        const std::vector<BaseNode*>& parts = m_elementTemplate->getChildren();
        for (u32 k = 0; k < parts.size(); ++k) {
            if (parts[k]->getNameId() == names.text && parts[k]->isKindOf(NodeTypeText))
                m_textSlots.push_back(k);
            if (parts[k]->getNameId() == names.image && parts[k]->isKindOf(NodeTypeSprite))
                m_imageSlots.push_back(k);
        }
    }
    layoutElements();
    refreshElements();
}

// ---- Input and notices ----

bool ListNode::onKeyDown(CEvent* event) {
    const u32 key = static_cast<CEventKeyboardKey*>(event)->getKey();
    const s32 rows = m_rows, columns = m_columns;
    s32 step = 0;
    // The step in items per key: a grid moves a whole line for the keys that cross lines. Example:
    // in GridRows with 3 columns, Up from item 4 selects item 1.
    switch (m_orientation) {
        case OrientationColumn:
            step = key == VirtualKeyUp ? -1 : key == VirtualKeyDown ? 1 : 0;
            break;
        case OrientationRow:
            step = key == VirtualKeyLeft ? -1 : key == VirtualKeyRight ? 1 : 0;
            break;
        case OrientationGridColumns:
            step = key == VirtualKeyLeft    ? -rows
                   : key == VirtualKeyRight ? rows
                   : key == VirtualKeyUp    ? -1
                   : key == VirtualKeyDown  ? 1
                                            : 0;
            break;
        default:
            step = key == VirtualKeyLeft    ? -1
                   : key == VirtualKeyRight ? 1
                   : key == VirtualKeyUp    ? -columns
                   : key == VirtualKeyDown  ? columns
                                            : 0;
            break;
    }
    if (step != 0) {
        // A non-circular list stops at its ends. A key that does not change the selection goes to
        // the base for focus navigation; a circular list wraps, so Up from 1 with 10 items selects
        // 8.
        const s32 next = wrapIndex(m_selected + step);
        if (next != m_selected) {
            setSelectedItem(next, true);
            return true;
        }
    }
    return ControlNode::onKeyDown(event);
}

bool ListNode::onNodePressedPreview(CEvent* event) {
    // Answers true only for the press of one of the list's elements.
    return elementIndexOf(static_cast<CEventNodePressPreview*>(event)->getNode()) >= 0;
}

bool ListNode::onNodePressed(CEvent* event) {
    BaseNode* sender = static_cast<CEventNodePressed*>(event)->getNode();
    if (!sender) return false;
    CRefPtr<BaseNode> self(this);
    const s32 before = m_selected;
    const s32 element = elementIndexOf(sender);
    // Prev and next scroll one line. The selection moves to the new top only when selecting while
    // listing, and the value change below is posted only if the selection moved.
    if (sender == m_prevButton.get() || sender == m_nextButton.get()) {
        const s32 step = getItemsPerLine();
        const s32 top = clampTop(sender == m_prevButton.get() ? m_top - step : m_top + step);
        setTopItem(top);
        if (m_selectWhileListing) setSelectedItem(top, false);
    } else if (element >= 0) {
        // A click on an element of an empty list is taken, and nothing changes.
        if (m_items.empty()) return true;
        // Set directly: no 61 and no change of focus. The element clicked shows the selection
        // now, in the selected look a refresh gives it.
        m_selected = itemOfElement(element);
        if (BaseNode* shown = getElement(static_cast<u32>(element)))
            shown->setState(visualStates().Focus);
        moveSelectedLook(element);
        // The click notice is handled while the queue is delivered, and what a handler posts
        // then comes out last posted first: the 60 goes in first so that it follows the 62.
        if (m_selected != before)
            postEventToParent(DispatchSelfThenParents,
                              makeEvent<CEventNodeValueChanged>(this).get());
        postEventToParent(DispatchSelfThenParents,
                          makeEvent<CEventNodeListItemPressed>(this, m_selected).get());
        return true;
    } else {
        // Only a "CheckBox" that is a direct child of an element counts. Its flag goes into the
        // item, and the item-checked notice is posted. Any other sender is not handled here and
        // travels on.
        CheckBoxNode* box = asCheckBoxNode(sender);
        const s32 owner =
            box && box->getNameId() == partNames().checkBox ? elementIndexOf(box->getParent()) : -1;
        if (owner < 0) return false;
        const s32 item = itemOfElement(owner);
        setItemChecked(item, box->isChecked());
        postEventToParent(DispatchSelfThenParents,
                          makeEvent<CEventNodeListItemChecked>(this, item, box->isChecked()).get());
        return true;
    }
    if (m_selected != before)
        postEventToParent(DispatchSelfThenParents, makeEvent<CEventNodeValueChanged>(this).get());
    return true;
}

// Element hovers are always taken; the hovered-item notice names the item and is left out for an
// empty list.
bool ListNode::onNodeHovered(CEvent* event) {
    const s32 element = elementIndexOf(static_cast<CEventNodeHovered*>(event)->getNode());
    if (element < 0) return false;
    if (!m_items.empty())
        postEventToParent(DispatchSelfThenParents,
                          makeEvent<CEventNodeListItemHovered>(this, itemOfElement(element)).get());
    return true;
}

bool ListNode::onValueChanged(CEvent* event) {
    BaseNode* sender = static_cast<CEventNodeValueChanged*>(event)->getNode();
    // Only the list's own slider moves it.
    if (!sender || sender != m_slider.get()) return false;
    CRefPtr<BaseNode> self(this);
    const f32 value = m_slider->getValue();
    // The slider's whole lines, kept inside the int range.
    const s32 lines = value >= 0.0f && value < 1.0e9f ? static_cast<s32>(value) : 0;
    const s32 top = lines * getItemsPerLine();
    setTopItem(top);
    if (m_selectWhileListing) setSelectedItem(top, false);
    return true;
}

bool ListNode::routeToChildren(u32 mode, CEvent* event) {
    if (!event) return false;
    CRefPtr<BaseNode> self(this);
    const bool input = event->isKindOf(EventTypeInput);
    // The ordinary children, as a control offers them (input held back while disabled); the
    // elements come one by one below.
    if (isEnabled() || !input) {
        // Walks a held copy from the last child to the first, so a handler that changes the
        // children does not change the walk. The container is skipped because its elements come
        // below.
        std::vector<CRefPtr<BaseNode>> children(getChildren().begin(), getChildren().end());
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (it->get() == m_container.get()) continue;
            if ((*it)->acceptsEvent(event) && (*it)->dispatchEvent(mode, event)) return true;
        }
    }
    // The template's parts and the elements apply their own Enabled flags. Keys never reach the
    // slider.
    std::vector<CRefPtr<BaseNode>> receivers = {m_prevButton, m_nextButton};
    if (!event->isKindOf(EventTypeKeyboard)) receivers.emplace_back(m_slider.get());
    if (m_container)
        for (BaseNode* element : m_container->getChildren()) receivers.emplace_back(element);
    for (const CRefPtr<BaseNode>& receiver : receivers)
        if (receiver && receiver->acceptsEvent(event) && receiver->dispatchEvent(mode, event))
            return true;
    return false;
}

// ---- Copy and properties ----

void ListNode::copyItemsFrom(const ListNode& source) { m_items = source.m_items; }

}  // namespace oskel
