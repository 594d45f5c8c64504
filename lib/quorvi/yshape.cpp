/*
 * The shared shape pipeline: YmbraShapePath builds and copies an outline, and YmbraRenderShape and
 * YmbraRenderShapePath fill and stroke one, each finishing with the children and the base Render.
 * The finite and device-range checks decide whether a shape has an outline at all; the transform
 * and style helpers keep each shape's Transform, WriteXml and ReadXml short.
 */
#include "quorvi/yshape.h"

#include <cmath>

#include "quorvi/yobject.h"
#include "quorvi/yrender.h"

namespace {
cairo_t* ContextOf(YmbraRenderInfo* info) { return info ? info->GetContext() : nullptr; }

void FillAndStroke(YmbraObject* shape, YmbraRenderInfo* info) {
    // Fill first, then stroke, so the pen's line lies over the brush.
    shape->GetBrush().Apply(info);
    shape->GetPen().Stroke(info);
}

void FinishShape(YmbraObject* shape, YmbraRenderInfo* info) {
    shape->RenderChildren(info, false);
    // Qualified call: a plain shape->Render would dispatch back to the shape's own Render, which
    // calls here again.
    shape->YmbraObject::Render(info);
}
}  // namespace

void YmbraRenderShape(YmbraObject* shape, YmbraRenderInfo* info, bool hasOutline, const YmbraOutlineFn& outline) {
    if (!shape) return;
    cairo_t* cr = ContextOf(info);
    if (cr) {
        // The new path drops whatever an earlier object left, even when this shape has no outline.
        cairo_new_path(cr);
        if (hasOutline) {
            outline(cr);
            FillAndStroke(shape, info);
        }
    }
    FinishShape(shape, info);
}

void YmbraRenderShapePath(YmbraObject* shape, YmbraRenderInfo* info, cairo_path_t* path) {
    if (!shape) {
        // The path is owned here, so it is freed even when there is no shape to draw.
        if (path) cairo_path_destroy(path);
        return;
    }
    cairo_t* cr = ContextOf(info);
    if (cr) {
        cairo_new_path(cr);
        if (path) {
            cairo_append_path(cr, path);
            FillAndStroke(shape, info);
        }
    }
    if (path) cairo_path_destroy(path);
    FinishShape(shape, info);
}

cairo_path_t* YmbraShapePath(YmbraRenderInfo* info, bool hasOutline, const YmbraOutlineFn& outline) {
    cairo_t* cr = ContextOf(info);
    if (!cr || !hasOutline) return nullptr;
    cairo_new_path(cr);
    outline(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    if (path && path->status != CAIRO_STATUS_SUCCESS) {
        // A context already in an error state gives an empty path object, not an outline.
        cairo_path_destroy(path);
        return nullptr;
    }
    return path;
}

bool YmbraAllFinite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

bool YmbraBoxFitsDevice(cairo_t* cr, double x0, double y0, double x1, double y1) {
    if (!cr) return false;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // All four corners are tested because under a rotation any of them can be the extreme one.
    for (const auto& corner : corners) {
        double x = corner[0], y = corner[1];
        cairo_user_to_device(cr, &x, &y);
        // Written as !(<=) so a NaN coordinate fails as well. Example: a corner at x 5000 under a
        // scale of 1000 reaches 5,000,000, above 4,194,304, so the box does not fit.
        if (!(std::fabs(x) <= YMBRA_MAX_DEVICE_COORDINATE) || !(std::fabs(y) <= YMBRA_MAX_DEVICE_COORDINATE)) {
            return false;
        }
    }
    return true;
}

void YmbraTransformPoint(const cairo_matrix_t* matrix, PGPoint& point) {
    if (matrix) cairo_matrix_transform_point(matrix, &point.x, &point.y);
}

void YmbraWriteShapeStyle(const YmbraObject& shape, TiXmlElement* properties, const char16_t* penName,
                          const char16_t* brushName) {
    shape.GetPen().WriteXml(properties, penName);
    shape.GetBrush().WriteXml(properties, brushName);
}

void YmbraReadShapeStyle(YmbraObject& shape, PXml* reader, PXmlNode properties, const char16_t* penName,
                         const char16_t* brushName) {
    shape.GetPen().ReadXml(reader, properties, penName);
    shape.GetBrush().ReadXml(reader, properties, brushName);
}
