#pragma once
// The owning list types behind the list-valued properties: gradient colour stops, path items and
// point lists. They are plain values: every copy is deep, each list deletes the elements it holds,
// and element order is insertion order. Item() returns the element pointer without a bounds check;
// the pointer stays valid until RemoveAt, Clear, assignment or the destructor runs on the list.
// (wxArrayPGPoint keeps its historical name; it holds no toolkit types.)
#include <cstdint>

#include "base/parray.h"
#include "pgraphics/pgtypes.h"

// One gradient colour stop: offset in percent along the gradient (0 start, 100 end) and the colour,
// whose alpha byte is the stop's opacity.
class YmbraColorStop {
public:
    YmbraColorStop() : offset(0.0), color(0, 0, 0, 255) {}
    YmbraColorStop(double stopOffset, const PGColor& stopColor) : offset(stopOffset), color(stopColor) {}

    double offset;
    PGColor color;
};

// A list of points (x and y as doubles).
class wxArrayPGPoint {
public:
    wxArrayPGPoint() = default;
    wxArrayPGPoint(const wxArrayPGPoint& other);
    wxArrayPGPoint& operator=(const wxArrayPGPoint& other);
    ~wxArrayPGPoint();

    uint32_t GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    PGPoint* Item(uint32_t index) const { return static_cast<PGPoint*>(m_items.Item(index)); }
    PGPoint* operator[](uint32_t index) const { return Item(index); }

    // Appends a heap copy of the point.
    void Add(const PGPoint& point);
    // Deletes the point at index (which must be below the count) and removes its slot.
    void RemoveAt(uint32_t index);
    // Deletes every point; the slot buffer is kept until destruction.
    void Clear();

    // Same count, and x and y of every pair within 2 units in the last place.
    bool operator==(const wxArrayPGPoint& other) const;
    bool operator!=(const wxArrayPGPoint& other) const { return !(*this == other); }

private:
    PArrayPtr m_items;  // PGPoint*
};

// One path item: its type (YMBRA_PATH_...) and its points.
//   move 1 point; line 1; curve 3 (two control points, end); close none;
//   arc 5: (rx, ry), (x-axis rotation in degrees, 0), (large-arc flag, 0), (sweep flag, 0), (end x, end y),
//   a flag being set when its x is at least 1.0.
enum : int32_t {
    YMBRA_PATH_MOVE = 1,
    YMBRA_PATH_LINE = 2,
    YMBRA_PATH_CURVE = 3,
    YMBRA_PATH_CLOSE = 4,
    YMBRA_PATH_ARC = 5,
};

class YmbraPathStruct {
public:
    YmbraPathStruct() : type(0) {}
    explicit YmbraPathStruct(int32_t itemType) : type(itemType) {}
    YmbraPathStruct(int32_t itemType, const wxArrayPGPoint& itemPoints) : type(itemType), points(itemPoints) {}
    YmbraPathStruct(const YmbraPathStruct& other) = default;
    YmbraPathStruct& operator=(const YmbraPathStruct& other) = default;
    ~YmbraPathStruct() = default;

    // True when the x of the point at index is at least 1.0 (the arc flags); false when it is missing.
    bool IsFlagSet(uint32_t index) const { return index < points.GetCount() && points.Item(index)->x >= 1.0; }

    int32_t type;
    wxArrayPGPoint points;
};

class YmbraPathStructArray {
public:
    YmbraPathStructArray() = default;
    YmbraPathStructArray(const YmbraPathStructArray& other);
    YmbraPathStructArray& operator=(const YmbraPathStructArray& other);
    ~YmbraPathStructArray();

    uint32_t GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    YmbraPathStruct* Item(uint32_t index) const { return static_cast<YmbraPathStruct*>(m_items.Item(index)); }
    YmbraPathStruct* operator[](uint32_t index) const { return Item(index); }

    // Appends a heap item with the type and a deep copy of the points.
    void Add(const YmbraPathStruct& item);
    void RemoveAt(uint32_t index);
    void Clear();

    // Same count, and at every index the same type, the same number of points and x and y of every
    // point within 2 units in the last place.
    bool operator==(const YmbraPathStructArray& other) const;
    bool operator!=(const YmbraPathStructArray& other) const { return !(*this == other); }

private:
    PArrayPtr m_items;  // YmbraPathStruct*
};

class YmbraColorStopArray {
public:
    YmbraColorStopArray() = default;
    YmbraColorStopArray(const YmbraColorStopArray& other);
    YmbraColorStopArray& operator=(const YmbraColorStopArray& other);
    ~YmbraColorStopArray();

    uint32_t GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }
    YmbraColorStop* Item(uint32_t index) const { return static_cast<YmbraColorStop*>(m_items.Item(index)); }
    YmbraColorStop* operator[](uint32_t index) const { return Item(index); }

    void Add(const YmbraColorStop& stop);
    void Add(double offset, const PGColor& color) { Add(YmbraColorStop(offset, color)); }
    void RemoveAt(uint32_t index);
    void Clear();

    // Same count, offsets exactly equal and the four colour bytes equal at every index.
    bool operator==(const YmbraColorStopArray& other) const;
    bool operator!=(const YmbraColorStopArray& other) const { return !(*this == other); }

private:
    PArrayPtr m_items;  // YmbraColorStop*
};
