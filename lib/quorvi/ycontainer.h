#pragma once
// YmbraContainer: groups objects under one transform. A child point p is drawn at
//   T(rotation point) * R(angle) * T(-rotation point) * T(offset) * S(scale) * p
// (scaled first, then offset, then rotated about the rotation point; the exact pi/180 turns degrees
// into radians). Optionally the first child is only the clip outline of the others. Layers and state
// items are containers too.
//
// A transform that cannot be drawn (a zero or non-finite scale or offset, a non-finite angle or
// rotation point) draws nothing and gives an empty outline; the context stays usable.
#include "quorvi/yobject.h"

class YmbraContainer : public YmbraObject {
public:
    // Offset (0, 0), angle 0, rotation point (50, 50), scale (1, 1), no clipping.
    YmbraContainer();
    YmbraContainer(const YmbraContainer& other);
    YmbraContainer& operator=(const YmbraContainer& other);
    ~YmbraContainer() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Anything but dashboards, layers and state items.
    bool CanAddChild(const YmbraObject* candidate) const override;
    void Render(YmbraRenderInfo* info) override;
    // The union of the visible children's outlines (the clip child included), mapped into the
    // parent's coordinates; an empty path (never null) when nothing is visible.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    void GetTransform(cairo_matrix_t* out, bool includeParents) const override;
    // Multiplies the offset by (sx, sy), then the base behaviour.
    void Transform(const cairo_matrix_t* matrix, double sx, double sy) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    void WriteXml(TiXmlElement* properties) const override;
    // A missing number reads as 0 (so a container without "scale_x" has the scale 0).
    void ReadXml(PXml* reader, PXmlNode properties) override;

    // ---- Own virtual operations ----
    // The clip flag: the first child is the clip outline and is never drawn.
    virtual bool IsClipToFirstChild() const;
    // Bakes the container's transform into its children (Transform with the container's matrix and
    // scale factors) and resets the container to its defaults, clipping kept.
    virtual void NormalizeChildren();

    // The same as IsClipToFirstChild.
    bool GetClipChildren() const { return IsClipToFirstChild(); }
    double GetRotationAngle() const { return m_rotationAngle; }
    // Stores the angle (degrees) and marks the container dirty.
    void SetRotationAngle(double degrees);
    PGPoint GetRotationPoint() const { return m_rotationPoint; }

    // The container's own transform (without the parents') appended to the matrix.
    void ApplyContainerTransform(cairo_matrix_t* matrix) const;
    // Whether the transform can be drawn (finite, invertible).
    bool HasDrawableTransform() const;

protected:
    // The base entries, then a category with the given label and the seven container entries
    // ("Container_OffsetX" ... "Container_EnableClipping"); layers and state items use it too.
    void AddContainerProperties(wxPropertyGrid* grid, const PString& label);

private:
    double m_offsetX;
    double m_offsetY;
    double m_rotationAngle;
    PGPoint m_rotationPoint;
    double m_scaleX;
    double m_scaleY;
    bool m_clipToFirstChild;
};
