/*
 * Implements the three owning lists on top of a slot array of untyped element pointers. Each Add
 * stores a heap copy, and RemoveAt and Clear delete whatever they drop. Copies are deep, made by
 * re-adding every element, and equality compares elements pairwise in order. Two shared helpers
 * keep appending and emptying linear in time, even for very long lists.
 */
#include "quorvi/ylists.h"

#include "base/phashtable.h"

namespace {
bool PointsEqual(const PGPoint& a, const PGPoint& b) {
    return AlmostEqualUlps(a.x, b.x, 2) && AlmostEqualUlps(a.y, b.y, 2);
}

// Appends with a grow step that keeps up with the list's length: a list read from a file may hold
// hundreds of thousands of elements, and a slot buffer renewed every few of them made reading it
// take quadratic time.
void Append(PArrayPtr& items, void* element) {
    // The step is half the current count, capped at 1<<20 slots: with 1000 elements the buffer
    // grows by 500 at a time, so renewals come geometrically and the total copying stays linear.
    // This code only ever raises the step, never lowers it.
    const uint32_t step = items.GetCount() / 2;
    if (step > items.GetGrowStep()) items.SetGrowStep(step > (1u << 20) ? 1u << 20 : step);
    items.Add(element);
}

// Deletes every element and empties the list from the back, with a grow step as large as the slot
// buffer so that no removal moves or renews the remaining slots: linear time, and the buffer stays.
template <class T>
void DeleteEvery(PArrayPtr& items) {
    const uint32_t step = items.GetGrowStep();
    if (items.GetCapacity() > step) items.SetGrowStep(items.GetCapacity());
    // Removing from the last slot means no slot behind the removed one ever has to move.
    for (uint32_t i = items.GetCount(); i > 0; i--) {
        delete static_cast<T*>(items.Item(i - 1));
        items.RemoveAt(i - 1);
    }
    // Restoring the caller's grow step leaves the list's later growth as it was before the
    // emptying.
    items.SetGrowStep(step);
}
}  // namespace

// ---- wxArrayPGPoint ----

wxArrayPGPoint::wxArrayPGPoint(const wxArrayPGPoint& other) {
    // Re-adding through Add gives the copy its own heap points, so the two lists share no element.
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
}

wxArrayPGPoint& wxArrayPGPoint::operator=(const wxArrayPGPoint& other) {
    // Without this check, Clear would empty the very list about to be copied from, and the result
    // would be empty.
    if (this == &other) return *this;
    Clear();
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
    return *this;
}

wxArrayPGPoint::~wxArrayPGPoint() {
    DeleteEvery<PGPoint>(m_items);
    // Clear keeps the slot buffer; RemoveAll then frees the slots themselves.
    m_items.RemoveAll();
}

void wxArrayPGPoint::Add(const PGPoint& point) { Append(m_items, new PGPoint(point)); }

void wxArrayPGPoint::RemoveAt(uint32_t index) {
    // An index at or past the count does nothing instead of failing.
    if (index >= m_items.GetCount()) return;
    delete Item(index);
    m_items.RemoveAt(index);
}

void wxArrayPGPoint::Clear() { DeleteEvery<PGPoint>(m_items); }

bool wxArrayPGPoint::operator==(const wxArrayPGPoint& other) const {
    // Pairs are compared in order, so the same points in a different order are unequal.
    if (GetCount() != other.GetCount()) return false;
    for (uint32_t i = 0; i < GetCount(); i++) {
        if (!PointsEqual(*Item(i), *other.Item(i))) return false;
    }
    return true;
}

// ---- YmbraPathStructArray ----

YmbraPathStructArray::YmbraPathStructArray(const YmbraPathStructArray& other) { *this = other; }

YmbraPathStructArray& YmbraPathStructArray::operator=(const YmbraPathStructArray& other) {
    if (this == &other) return *this;
    Clear();
    // Add copies each item, and the item's copy constructor copies its point list deeply, so no
    // points are shared.
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
    return *this;
}

YmbraPathStructArray::~YmbraPathStructArray() {
    Clear();
    m_items.RemoveAll();
}

void YmbraPathStructArray::Add(const YmbraPathStruct& item) { Append(m_items, new YmbraPathStruct(item)); }

void YmbraPathStructArray::RemoveAt(uint32_t index) {
    if (index >= m_items.GetCount()) return;
    delete Item(index);
    m_items.RemoveAt(index);
}

void YmbraPathStructArray::Clear() { DeleteEvery<YmbraPathStruct>(m_items); }

bool YmbraPathStructArray::operator==(const YmbraPathStructArray& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (uint32_t i = 0; i < GetCount(); i++) {
        const YmbraPathStruct* a = Item(i);
        const YmbraPathStruct* b = other.Item(i);
        // Types must match exactly, while points go through the tolerant point-list equality,
        // which also fails on a different point count.
        if (a->type != b->type || !(a->points == b->points)) return false;
    }
    return true;
}

// ---- YmbraColorStopArray ----

YmbraColorStopArray::YmbraColorStopArray(const YmbraColorStopArray& other) { *this = other; }

YmbraColorStopArray& YmbraColorStopArray::operator=(const YmbraColorStopArray& other) {
    if (this == &other) return *this;
    Clear();
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
    return *this;
}

YmbraColorStopArray::~YmbraColorStopArray() {
    Clear();
    m_items.RemoveAll();
}

void YmbraColorStopArray::Add(const YmbraColorStop& stop) { Append(m_items, new YmbraColorStop(stop)); }

void YmbraColorStopArray::RemoveAt(uint32_t index) {
    if (index >= m_items.GetCount()) return;
    delete Item(index);
    m_items.RemoveAt(index);
}

void YmbraColorStopArray::Clear() { DeleteEvery<YmbraColorStop>(m_items); }

bool YmbraColorStopArray::operator==(const YmbraColorStopArray& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (uint32_t i = 0; i < GetCount(); i++) {
        const YmbraColorStop* a = Item(i);
        const YmbraColorStop* b = other.Item(i);
        // Offsets use exact ==, unlike the tolerant point comparison, so two offsets one unit in
        // the last place apart count as different. The four colour bytes are compared one by one.
        if (!(a->offset == b->offset) || a->color.red != b->color.red || a->color.green != b->color.green ||
            a->color.blue != b->color.blue || a->color.alpha != b->color.alpha) {
            return false;
        }
    }
    return true;
}
