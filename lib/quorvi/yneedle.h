#pragma once
// YmbraNeedle: moves its children by a data value. It draws nothing of its own: the pointer, bar or
// marker is made of ordinary child objects, which the needle turns about a centre (circular), slides
// along a line (linear Offset) or reveals up to the current point of a line (linear Clip). A range
// maps the value to a fraction of the movement; a preview percent other than -1 (set by the layout
// editor) gives the movement directly.
//
// The value is clamped into the range, so a needle never leaves its scale; a preview percent is not
// clamped. A range whose start equals its end (or a range that is not finite) keeps the needle at the
// start of its movement. A movement that is not finite (a NaN or infinite preview percent, sweep or
// point) leaves the children where they are instead of handing Cairo an unusable matrix; a Clip band
// that cannot be placed shows none of them.
#include <cstdint>

#include "quorvi/yobdiivalue.h"
#include "quorvi/yobject.h"

// Needle kinds; any other stored value behaves as circular.
enum : int32_t {
    YMBRA_NEEDLE_CIRCULAR = 0,
    YMBRA_NEEDLE_LINEAR = 1,
};

// Kinds of linear needle; any other stored value behaves as Offset.
enum : int32_t {
    YMBRA_NEEDLE_LINEAR_OFFSET = 1,
    YMBRA_NEEDLE_LINEAR_CLIP = 2,
};

class YmbraNeedle : public YmbraObject {
public:
    // Circular, range 0..100, centre (50, 50), sweep 270; linear Offset from (20, 40) to (80, 40) with
    // the clip point (50, 40); no preview; the data value with its defaults.
    YmbraNeedle();
    // Copies every setting and the data value; the copy shows the live value (preview -1).
    YmbraNeedle(const YmbraNeedle& other);
    YmbraNeedle& operator=(const YmbraNeedle& other);
    ~YmbraNeedle() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Anything but dashboards, layers and state items.
    bool CanAddChild(const YmbraObject* candidate) const override;
    // Forwarded to the data value; the needle is marked dirty when the value changed.
    void UpdateValues(Ymbraboard* board) override;
    void SetLiveNumber(double number) override;
    void SetLiveString(const PString& text) override;
    void SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs) override;
    bool AdvanceGlides() override;
    void EndGlides() override;
    PArrayString GetValueNames() const override;
    // Stores the percent (and marks the needle dirty) when it differs beyond 2 units in the last place.
    void SetPreviewPercent(Ymbraboard* board, double percent) override;
    YmbraObdiiValue* GetObdiiValue() override;
    // The children, turned, moved or clipped by the current movement.
    void Render(YmbraRenderInfo* info) override;
    // The union of the visible children's outlines, turned or moved like them (the Clip kind gives
    // the union as it lies, not cut by the band); an empty path when no child has one, null without
    // a context.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    // The parents' mapping (with includeParents), then the needle's turn or move (nothing for Clip).
    void GetTransform(cairo_matrix_t* out, bool includeParents) const override;
    // The centre and the three linear points through the matrix; range and sweep stay.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "needle_type", then the elements of its kind, then "needle_obdii_value".
    void WriteXml(TiXmlElement* properties) const override;
    // The elements of the kind read from "needle_type"; the other kind's fields keep their values.
    void ReadXml(PXml* reader, PXmlNode properties) override;

    // The parts of Render, GetPath and GetTransform for each kind.
    virtual void RenderCircular(YmbraRenderInfo* info);
    virtual void RenderLinear(YmbraRenderInfo* info);
    virtual cairo_path_t* GetPathCircular(YmbraRenderInfo* info);
    virtual cairo_path_t* GetPathLinear(YmbraRenderInfo* info);
    virtual void GetTransformCircular(cairo_matrix_t* m) const;
    virtual void GetTransformLinear(cairo_matrix_t* m) const;

    // The fraction of the movement the live value gives (0 at the range start, 1 at its end),
    // clamped into 0..1; 0 for a range of no length.
    double GetLiveFraction() const;
    // The turn of a circular needle in degrees: sweep times the live fraction, or sweep times the
    // preview percent / 100 while a preview is set.
    double GetAngle() const;
    // The fraction of a linear needle's movement: the live fraction, or the preview percent / 100.
    double GetLinearFraction() const;

    // ---- Accessors ----
    int32_t GetNeedleType() const { return m_needleType; }
    double GetRangeStart() const { return m_rangeStart; }
    double GetRangeEnd() const { return m_rangeEnd; }
    PGPoint GetCenterPoint() const { return m_centerPoint; }
    double GetSweep() const { return m_sweep; }
    int32_t GetLinearType() const { return m_linearType; }
    PGPoint GetLinearStartPoint() const { return m_linearStartPoint; }
    PGPoint GetLinearEndPoint() const { return m_linearEndPoint; }
    PGPoint GetLinearClipPoint() const { return m_linearClipPoint; }
    double GetPreviewPercent() const { return m_previewPercent; }
    YmbraObdiiValue& GetDataValue() { return m_value; }
    const YmbraObdiiValue& GetDataValue() const { return m_value; }

private:
    bool IsLinear() const { return m_needleType == YMBRA_NEEDLE_LINEAR; }
    // The union of the visible children's outlines as a new path; null when there is none.
    cairo_path_t* ChildrenPath(YmbraRenderInfo* info);

    int32_t m_needleType;
    double m_rangeStart;
    double m_rangeEnd;
    PGPoint m_centerPoint;
    double m_sweep;
    int32_t m_linearType;
    PGPoint m_linearStartPoint;
    PGPoint m_linearEndPoint;
    PGPoint m_linearClipPoint;
    double m_previewPercent;
    YmbraObdiiValue m_value;
};
