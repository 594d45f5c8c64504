/*
 * Draws a container's children under its own scale, offset and rotation, gives their joined
 * outline, bakes the transform into the children, and saves and loads the settings.
 * ApplyContainerTransform builds the one matrix that Render, GetPath, GetTransform,
 * HasDrawableTransform and NormalizeChildren share. MatrixUsable screens that matrix before Cairo
 * sees it, so an undrawable transform draws nothing instead of putting the context into an error
 * state. Render wraps its drawing in save and restore, so neither the transform nor the clip
 * outlasts it. Every path from a child's GetPath is destroyed here after use.
 */
#include "quorvi/ycontainer.h"

#include <cmath>
#include <vector>

#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yrender.h"
#include "quorvi/ytranslate.h"

namespace {

// All six entries must be finite.
bool MatrixFinite(const cairo_matrix_t& m) {
    return std::isfinite(m.xx) && std::isfinite(m.yx) && std::isfinite(m.xy) && std::isfinite(m.yy) &&
           std::isfinite(m.x0) && std::isfinite(m.y0);
}

// Finite, with a finite non-zero determinant and a finite inverse: what Cairo accepts as a transform
// without going into its error state. (Cairo inverts a scale-only matrix without looking at the
// determinant, but refuses it as a transform when the determinant underflows to 0.)
bool MatrixUsable(const cairo_matrix_t& m) {
    if (!MatrixFinite(m)) return false;
    // A zero scale makes the determinant 0, e.g. scale (0, 1) gives 0 * 1 - 0 = 0, so the matrix
    // is refused.
    const double det = m.xx * m.yy - m.yx * m.xy;
    if (!std::isfinite(det) || det == 0) return false;
    cairo_matrix_t inverse = m;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return false;
    // A finite, non-zero determinant can still give an infinite inverse: scale (1e-310, 1) has
    // determinant 1e-310, and its inverse entry 1e310 overflows, so the inversion or this check
    // refuses it.
    return MatrixFinite(inverse);
}

}  // namespace

YmbraContainer::YmbraContainer()
    : m_offsetX(0),
      m_offsetY(0),
      m_rotationAngle(0),
      m_rotationPoint(50, 50),
      m_scaleX(1.0),
      m_scaleY(1.0),
      m_clipToFirstChild(false) {}

YmbraContainer::YmbraContainer(const YmbraContainer& other)
    : YmbraObject(other),
      m_offsetX(other.m_offsetX),
      m_offsetY(other.m_offsetY),
      m_rotationAngle(other.m_rotationAngle),
      m_rotationPoint(other.m_rotationPoint),
      m_scaleX(other.m_scaleX),
      m_scaleY(other.m_scaleY),
      m_clipToFirstChild(other.m_clipToFirstChild) {}

YmbraContainer& YmbraContainer::operator=(const YmbraContainer& other) {
    // Self-assignment returns at once.
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
    m_rotationAngle = other.m_rotationAngle;
    m_rotationPoint = other.m_rotationPoint;
    m_scaleX = other.m_scaleX;
    m_scaleY = other.m_scaleY;
    m_clipToFirstChild = other.m_clipToFirstChild;
    return *this;
}

YmbraContainer::~YmbraContainer() {}

int32_t YmbraContainer::GetType() const {
    return YMBRA_TYPE_CONTAINER;
}

PString YmbraContainer::GetTypeName() const {
    return YTr(u"Container");
}

YmbraObject* YmbraContainer::Clone() const {
    return new YmbraContainer(*this);
}

bool YmbraContainer::CanAddChild(const YmbraObject* candidate) const {
    // A null candidate is refused.
    if (!candidate) return false;
    const int32_t type = candidate->GetType();
    return type != YMBRA_TYPE_DASHBOARD && type != YMBRA_TYPE_LAYER && type != YMBRA_TYPE_STATE_ITEM;
}

void YmbraContainer::ApplyContainerTransform(cairo_matrix_t* matrix) const {
    // Applied to a matrix the way the same calls act on a context: a child point is scaled first,
    // then offset, then rotated about the rotation point.
    cairo_matrix_translate(matrix, m_rotationPoint.x, m_rotationPoint.y);
    cairo_matrix_rotate(matrix, m_rotationAngle * YMBRA_DEG_TO_RAD);
    cairo_matrix_translate(matrix, -m_rotationPoint.x, -m_rotationPoint.y);
    // Example: scale (2, 2), offset (10, 0), angle 0 takes a child point (5, 5) to (10, 10), then
    // to (20, 10).
    cairo_matrix_translate(matrix, m_offsetX, m_offsetY);
    cairo_matrix_scale(matrix, m_scaleX, m_scaleY);
}

bool YmbraContainer::HasDrawableTransform() const {
    cairo_matrix_t m;
    cairo_matrix_init_identity(&m);
    ApplyContainerTransform(&m);
    return MatrixUsable(m);
}

void YmbraContainer::Render(YmbraRenderInfo* info) {
    if (!info || !info->GetContext()) return;
    // With an identity transform and no clipping, save, restore and the matrix checks are skipped.
    if (m_offsetX == 0 && m_offsetY == 0 && m_rotationAngle == 0 && m_scaleX == 1.0 && m_scaleY == 1.0 &&
        !m_clipToFirstChild) {
        RenderChildren(info, false);
        SetDirty(false);
        return;
    }

    cairo_t* cr = info->GetContext();
    cairo_matrix_t own;
    cairo_matrix_init_identity(&own);
    ApplyContainerTransform(&own);
    // A transform Cairo cannot take (zero or non-finite scale, non-finite offset or angle, or one
    // that makes the context's matrix singular) draws the container as nothing.
    cairo_matrix_t current, combined;
    cairo_get_matrix(cr, &current);
    // The product with the context's matrix is checked as well, because a usable own matrix can
    // still make the context singular: own scale 1e-200 under a parent scale of 1e-200 gives
    // 1e-400, which underflows to 0.
    cairo_matrix_multiply(&combined, &own, &current);
    if (!MatrixUsable(own) || !MatrixUsable(combined)) {
        // Cleared as after a normal draw, although nothing is drawn.
        SetDirty(false);
        return;
    }

    cairo_save(cr);
    cairo_transform(cr, &own);

    YmbraObject* first = GetFirstChild();
    // A hidden first child gives no clip, so the other children draw unclipped.
    if (m_clipToFirstChild && first && first->IsVisible(false)) {
        cairo_path_t* clip = first->GetPath(info);
        if (clip) {
            // Drops whatever path the child's GetPath left on the context, so the clip is built
            // from the copy alone.
            cairo_new_path(cr);
            // A path in an error state is destroyed without clipping; the children then draw
            // unclipped.
            if (clip->status == CAIRO_STATUS_SUCCESS) {
                cairo_append_path(cr, clip);
                cairo_clip(cr);
            }
            cairo_path_destroy(clip);
        }
    }
    // The clip flag tells RenderChildren that the first child is the clip outline.
    RenderChildren(info, m_clipToFirstChild);

    SetDirty(false);
    // Undoes the transform and the clip set above.
    cairo_restore(cr);
}

cairo_path_t* YmbraContainer::GetPath(YmbraRenderInfo* info) {
    if (!info || !info->GetContext()) return nullptr;
    cairo_t* cr = info->GetContext();
    cairo_new_path(cr);

    cairo_matrix_t own;
    cairo_matrix_init_identity(&own);
    ApplyContainerTransform(&own);
    std::vector<cairo_path_t*> parts;
    // The outlines are collected first and joined only afterwards, because each child's GetPath
    // works on the same context. An invisible container or an unusable transform skips the
    // children, leaving an empty path.
    if (MatrixUsable(own) && IsVisible(false)) {
        for (YmbraObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
            if (!child->IsVisible(false)) continue;
            cairo_path_t* part = child->GetPath(info);
            if (part) parts.push_back(part);
        }
    }

    // The children's outlines may have left their own paths on the context.
    cairo_new_path(cr);
    for (cairo_path_t* part : parts) {
        if (part->status == CAIRO_STATUS_SUCCESS) cairo_append_path(cr, part);
        cairo_path_destroy(part);
    }
    cairo_path_t* path = cairo_copy_path(cr);
    // The children's outlines are in the container's coordinates; this maps them into the
    // parent's.
    if (path && path->status == CAIRO_STATUS_SUCCESS) PGPathTransform(path, &own);
    return path;
}

void YmbraContainer::GetTransform(cairo_matrix_t* out, bool includeParents) const {
    if (!out) return;
    // The parents' transform first, then the container's own appended, so a child point goes
    // through the container's transform before the parents'.
    YmbraObject::GetTransform(out, includeParents);
    ApplyContainerTransform(out);
}

void YmbraContainer::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    // Only the offset is scaled here; the rest is left to the base call.
    m_offsetX *= sx;
    m_offsetY *= sy;
    YmbraObject::Transform(matrix, sx, sy);
}

bool YmbraContainer::IsClipToFirstChild() const {
    return m_clipToFirstChild;
}

void YmbraContainer::NormalizeChildren() {
    cairo_matrix_t own;
    cairo_matrix_init_identity(&own);
    ApplyContainerTransform(&own);
    // A transform with a non-finite part would spread into every child's geometry: keep both as
    // they are.
    if (!MatrixFinite(own) || !std::isfinite(m_scaleX) || !std::isfinite(m_scaleY)) return;
    for (YmbraObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        // Every child, visible or not, takes the matrix and the scale factors and is marked dirty.
        child->Transform(&own, m_scaleX, m_scaleY);
        child->SetDirty(true);
    }
    // The transform fields return to the constructor's defaults; the clip flag stays.
    m_offsetX = 0;
    m_offsetY = 0;
    m_rotationAngle = 0;
    m_rotationPoint = PGPoint(50, 50);
    m_scaleX = 1.0;
    m_scaleY = 1.0;
    SetDirty(true);
}

void YmbraContainer::SetRotationAngle(double degrees) {
    m_rotationAngle = degrees;
    SetDirty(true);
}

void YmbraContainer::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WriteDoubleElement(properties, u"offset_x", m_offsetX);
    WriteDoubleElement(properties, u"offset_y", m_offsetY);
    WriteDoubleElement(properties, u"rotation_angle", m_rotationAngle);
    WritePointElement(properties, u"rotation_point", m_rotationPoint);
    WriteDoubleElement(properties, u"scale_x", m_scaleX);
    WriteDoubleElement(properties, u"scale_y", m_scaleY);
    WriteBoolElement(properties, u"enable_clipping", m_clipToFirstChild);
}

void YmbraContainer::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    // A missing element reads as 0; a missing "scale_x" gives a zero determinant, so Render draws
    // nothing and GetPath gives an empty path.
    m_offsetX = ReadDoubleElement(reader, properties, u"offset_x");
    m_offsetY = ReadDoubleElement(reader, properties, u"offset_y");
    m_rotationAngle = ReadDoubleElement(reader, properties, u"rotation_angle");
    m_rotationPoint = ReadPointElement(reader, properties, u"rotation_point");
    m_scaleX = ReadDoubleElement(reader, properties, u"scale_x");
    m_scaleY = ReadDoubleElement(reader, properties, u"scale_y");
    m_clipToFirstChild = ReadBoolElement(reader, properties, u"enable_clipping");
    // Marked dirty so the loaded settings are drawn.
    SetDirty(true);
}
