#pragma once
// YmbraTickMarks: the scale of a gauge, a row of evenly spaced ticks along an elliptical arc
// (circular) or a straight segment (straight), each with an optional numeric label. It draws nothing
// of its own: its first line child is drawn once per tick, stretched between the tick's two ends, and
// its first text child once per label, its format filled with the label's value. The children are
// templates and are never drawn in place. The object's own pen and brush are not used.
//
// A tick count above kMaxTicks is drawn as kMaxTicks ticks spread over the same scale, so a hostile
// count cannot keep the renderer busy without end.
#include <cstdint>
#include <vector>

#include "base/parray.h"
#include "quorvi/yobject.h"

// Layouts; any other stored value draws as circular.
enum : int32_t {
    YMBRA_TICKS_CIRCULAR = 1,
    YMBRA_TICKS_STRAIGHT = 2,
};

// Sides of the ticks: circular 3 Inside (any other value) or 4 Outside; straight 1 First Side or
// 2 Second Side (any other value).
enum : int32_t {
    YMBRA_TICKS_FIRST_SIDE = 1,
    YMBRA_TICKS_SECOND_SIDE = 2,
    YMBRA_TICKS_INSIDE = 3,
    YMBRA_TICKS_OUTSIDE = 4,
};

class YmbraTickMarks : public YmbraObject {
public:
    // Circular, 21 ticks from 135 degrees over 270 on a circle of radius 20 about (40, 40), inside,
    // 20 % long with labels 0..100 at 30 %; straight from (20, 40) to (80, 40), first side, length 5,
    // labels at 7.
    YmbraTickMarks();
    // Copies every field; the template children are cloned by the base.
    YmbraTickMarks(const YmbraTickMarks& other);
    YmbraTickMarks& operator=(const YmbraTickMarks& other);
    ~YmbraTickMarks() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // The ticks and labels of the layout; the children are not drawn in place. Clears the dirty flag.
    void Render(YmbraRenderInfo* info) override;
    // Every tick's and label's outline in one new path; null when there is none.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // Points through the matrix; radii times sx and sy; tick lengths and label distances times
    // (sx + sy) / 2; then the base (the template children).
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "tick_marks_type", "tick_count", "skip_tick_list" (when not empty), "show_tick_labels", the four
    // label values, then the circular elements (type 1) or the straight ones (type 2).
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    virtual void RenderCircular(YmbraRenderInfo* info);
    virtual void RenderStraight(YmbraRenderInfo* info);
    virtual cairo_path_t* GetCircularPath(YmbraRenderInfo* info);
    virtual cairo_path_t* GetStraightPath(YmbraRenderInfo* info);

    // The first line (text) child when it is visible; null when it is hidden or there is none (later
    // children of the kind are not considered).
    YmbraObject* FindTickLine() const;
    YmbraObject* FindLabelText() const;

    // One tick position: its two ends, its label point, value and angle.
    struct Tick {
        PGPoint start;
        PGPoint end;
        PGPoint label;
        double value;
        double angle;
    };
    // Every tick position of the current layout that is not skipped, in order. For tests and the
    // editor; drawing walks the same positions.
    void GetTicks(std::vector<Tick>& out) const;

    // ---- Fields (no setter checks a range; each setter marks the object dirty) ----
    int32_t GetTickType() const { return m_type; }
    void SetTickType(int32_t type);
    int32_t GetTickCount() const { return m_tickCount; }
    void SetTickCount(int32_t count);
    const PArrayUint32& GetSkipTickList() const { return m_skipTickList; }
    void SetSkipTickList(const PArrayUint32& list);
    bool GetShowTickLabels() const { return m_showTickLabels; }
    void SetShowTickLabels(bool show);
    double GetLabelStartRange() const { return m_labelStartRange; }
    double GetLabelEndRange() const { return m_labelEndRange; }
    void SetLabelRange(double start, double end);
    double GetLabelStartRotation() const { return m_labelStartRotation; }
    double GetLabelEndRotation() const { return m_labelEndRotation; }
    void SetLabelRotation(double start, double end);
    int32_t GetCircularDirection() const { return m_circularDirection; }
    PGPoint GetCircularCenterPoint() const { return m_circularCenterPoint; }
    double GetCircularHorizontalRadius() const { return m_circularHorizontalRadius; }
    double GetCircularVerticalRadius() const { return m_circularVerticalRadius; }
    double GetCircularAngle() const { return m_circularAngle; }
    double GetCircularSweep() const { return m_circularSweep; }
    double GetCircularLength() const { return m_circularLength; }
    double GetCircularLabelPosition() const { return m_circularLabelPosition; }
    void SetCircular(int32_t direction, const PGPoint& center, double horizontalRadius, double verticalRadius,
                     double angle, double sweep, double length, double labelPosition);
    int32_t GetStraightDirection() const { return m_straightDirection; }
    PGPoint GetStraightStartPoint() const { return m_straightStartPoint; }
    PGPoint GetStraightEndPoint() const { return m_straightEndPoint; }
    double GetStraightLength() const { return m_straightLength; }
    double GetStraightLabelPosition() const { return m_straightLabelPosition; }
    void SetStraight(int32_t direction, const PGPoint& start, const PGPoint& end, double length, double labelPosition);

    // The most ticks one layout draws: one per tenth of a degree of a full turn, already closer than
    // a pixel on any display.
    static constexpr int32_t kMaxTicks = 3600;

private:
    void CopyFields(const YmbraTickMarks& other);
    void WalkTicks(bool straight, std::vector<Tick>& out) const;
    void RenderTicks(YmbraRenderInfo* info, bool straight);
    cairo_path_t* TicksPath(YmbraRenderInfo* info, bool straight);

    int32_t m_type;
    int32_t m_tickCount;
    PArrayUint32 m_skipTickList;
    bool m_showTickLabels;
    double m_labelStartRange;
    double m_labelEndRange;
    double m_labelStartRotation;
    double m_labelEndRotation;
    int32_t m_circularDirection;
    PGPoint m_circularCenterPoint;
    double m_circularHorizontalRadius;
    double m_circularVerticalRadius;
    double m_circularAngle;
    double m_circularSweep;
    double m_circularLength;
    double m_circularLabelPosition;
    int32_t m_straightDirection;
    PGPoint m_straightStartPoint;
    PGPoint m_straightEndPoint;
    double m_straightLength;
    double m_straightLabelPosition;
};
