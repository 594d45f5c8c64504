#include "quorvi/ylists.h"

#include "base/phashtable.h"

namespace {
bool PointsEqual(const PGPoint& a, const PGPoint& b) {
    return AlmostEqualUlps(a.x, b.x, 2) && AlmostEqualUlps(a.y, b.y, 2);
}
}  // namespace

// ---- wxArrayPGPoint ----

wxArrayPGPoint::wxArrayPGPoint(const wxArrayPGPoint& other) {
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
}

wxArrayPGPoint& wxArrayPGPoint::operator=(const wxArrayPGPoint& other) {
    if (this == &other) return *this;
    Clear();
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
    return *this;
}

wxArrayPGPoint::~wxArrayPGPoint() {
    while (m_items.GetCount() > 0) RemoveAt(0);
    m_items.RemoveAll();
}

void wxArrayPGPoint::Add(const PGPoint& point) { m_items.Add(new PGPoint(point)); }

void wxArrayPGPoint::RemoveAt(uint32_t index) {
    if (index >= m_items.GetCount()) return;
    delete Item(index);
    m_items.RemoveAt(index);
}

void wxArrayPGPoint::Clear() {
    // Deleting from the back keeps the slot buffer from shrinking at every step.
    for (uint32_t i = m_items.GetCount(); i > 0; i--) {
        delete Item(i - 1);
        m_items.RemoveAt(i - 1);
    }
}

bool wxArrayPGPoint::operator==(const wxArrayPGPoint& other) const {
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
    for (uint32_t i = 0; i < other.GetCount(); i++) Add(*other.Item(i));
    return *this;
}

YmbraPathStructArray::~YmbraPathStructArray() {
    Clear();
    m_items.RemoveAll();
}

void YmbraPathStructArray::Add(const YmbraPathStruct& item) { m_items.Add(new YmbraPathStruct(item)); }

void YmbraPathStructArray::RemoveAt(uint32_t index) {
    if (index >= m_items.GetCount()) return;
    delete Item(index);
    m_items.RemoveAt(index);
}

void YmbraPathStructArray::Clear() {
    for (uint32_t i = m_items.GetCount(); i > 0; i--) {
        delete Item(i - 1);
        m_items.RemoveAt(i - 1);
    }
}

bool YmbraPathStructArray::operator==(const YmbraPathStructArray& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (uint32_t i = 0; i < GetCount(); i++) {
        const YmbraPathStruct* a = Item(i);
        const YmbraPathStruct* b = other.Item(i);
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

void YmbraColorStopArray::Add(const YmbraColorStop& stop) { m_items.Add(new YmbraColorStop(stop)); }

void YmbraColorStopArray::RemoveAt(uint32_t index) {
    if (index >= m_items.GetCount()) return;
    delete Item(index);
    m_items.RemoveAt(index);
}

void YmbraColorStopArray::Clear() {
    for (uint32_t i = m_items.GetCount(); i > 0; i--) {
        delete Item(i - 1);
        m_items.RemoveAt(i - 1);
    }
}

bool YmbraColorStopArray::operator==(const YmbraColorStopArray& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (uint32_t i = 0; i < GetCount(); i++) {
        const YmbraColorStop* a = Item(i);
        const YmbraColorStop* b = other.Item(i);
        if (!(a->offset == b->offset) || a->color.red != b->color.red || a->color.green != b->color.green ||
            a->color.blue != b->color.blue || a->color.alpha != b->color.alpha) {
            return false;
        }
    }
    return true;
}
