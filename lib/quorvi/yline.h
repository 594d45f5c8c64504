#pragma once
// YmbraLine: the straight line of a dashboard. It is drawn as filled outline polygons, not stroked:
// its width may change along its length (a list of full widths spread evenly from start to end, so a
// line can taper like a needle or a tick) and it may be dashed (dash and gap lengths in dashboard
// units, taken as fractions of the line's length). The brush fills the outlines (black by default);
// the pen, transparent by default, may stroke them.
//
// A line can also draw itself, or give its outline, between any two points instead of its own start
// and end (tick marks draw every tick with their first child line this way).
//
// The dash walk always ends: it stops when the position is not a number, when a whole cycle of dash
// and gap pairs does not move it forward, or after kMaxDashes dashes.
#include <cstdint>

#include "base/parray.h"
#include "quorvi/yobject.h"

class YmbraLine : public YmbraObject {
public:
    // From (10, 10) to (90, 90), width list [0.5], no dashes; a transparent white pen of width 0.1
    // and a solid black brush.
    YmbraLine();
    YmbraLine(const YmbraLine& other);
    YmbraLine& operator=(const YmbraLine& other);
    ~YmbraLine() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // RenderBetween and GetPathBetween with the line's own start and end points.
    void Render(YmbraRenderInfo* info) override;
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The points through the matrix; widths, dashes and gaps times a factor that mixes sy (for a
    // horizontal line) and sx (for a vertical one) by the angle of the moved line.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    // The dash outlines laid from a to b, filled and stroked, then the children; clears the dirty flag.
    void RenderBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) override;
    // The dash outlines laid from a to b as a new path (empty, never null, when there is nothing to
    // draw and a context exists).
    cairo_path_t* GetPathBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "start_point", "end_point", "width", "dash_list" and "gap_list" (each only when not empty),
    // "line_pen", "line_brush".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    // Appends the outline of every dash of the line laid from a to b to the context's path.
    void AppendDashes(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b) const;
    // Appends the closed outline of the part of the line from a to b between two percentages of its
    // length (each clamped into 0..100); nothing for an empty width list.
    void AppendSegmentOutline(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b, double startPercent,
                              double endPercent) const;
    // The percentages of the line's length at which the widths stand: [0, 100] for one or two widths,
    // else evenly spaced running sums ending at 100.
    static PArrayFloat64 Breakpoints(const PArrayFloat64& widths);
    // The full width at a percentage of the length, interpolated between the breakpoints.
    static double InterpolateWidth(const PArrayFloat64& widths, const PArrayFloat64& breakpoints, double percent);

    // ---- Accessors (each setter marks the line dirty) ----
    PGPoint GetStartPoint() const { return m_startPoint; }
    PGPoint GetEndPoint() const { return m_endPoint; }
    const PArrayFloat64& GetWidths() const { return m_widths; }
    const PArrayFloat64& GetDashes() const { return m_dashes; }
    const PArrayFloat64& GetGaps() const { return m_gaps; }
    void SetPoints(const PGPoint& start, const PGPoint& end);
    void SetWidths(const PArrayFloat64& widths);
    void SetDashes(const PArrayFloat64& dashes, const PArrayFloat64& gaps);

    // The most dashes one walk appends; a walk that would lay more stops there.
    static constexpr uint32_t kMaxDashes = 10000;

private:
    // The breakpoints of the width list. They depend on the number of widths alone, so they are
    // kept until that number changes (tick marks draw one line many times a frame).
    const PArrayFloat64& CurrentBreakpoints() const;

    PGPoint m_startPoint;
    PGPoint m_endPoint;
    PArrayFloat64 m_widths;
    PArrayFloat64 m_dashes;
    PArrayFloat64 m_gaps;
    mutable PArrayFloat64 m_breakpoints;
};
