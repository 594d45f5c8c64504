#pragma once
// The steps every primitive shape (ellipse, rectangle, rounded rectangle, line, arc, wedge, polygon,
// curve, path) shares. A shape class gives its outline as a function that appends it to a context's
// path, and whether it has one at all; these helpers do the rest in the one order all shapes use.
//
// Geometry that Cairo cannot work with counts as no outline: a coordinate or length that is not
// finite, or an outline reaching beyond the device coordinates Cairo can represent (there it wraps
// coordinates around, and strokes of such outlines take very long). The shape then draws nothing of
// its own and the context stays usable for what follows.
#include <cairo.h>

#include <functional>
#include <initializer_list>

#include <tinyxml.h>

#include "base/pxml.h"
#include "pgraphics/pgtypes.h"

class YmbraObject;
class YmbraRenderInfo;

// Appends the shape's outline to the context's current path, in its current user space.
using YmbraOutlineFn = std::function<void(cairo_t*)>;

// Render of a shape: a new path; then, when it has an outline, the outline, the brush's fill (the
// path kept) and the pen's stroke; then the visible children over it and the base Render, which
// clears the dirty flag. The children are drawn and the flag cleared in every case.
void YmbraRenderShape(YmbraObject* shape, YmbraRenderInfo* info, bool hasOutline, const YmbraOutlineFn& outline);
// The same with an outline already made (GetPath's copy, null for none); the path is freed here.
void YmbraRenderShapePath(YmbraObject* shape, YmbraRenderInfo* info, cairo_path_t* path);

// GetPath of a shape: a new path holding the outline, and a copy of it for the caller, who frees it
// with cairo_path_destroy; the context keeps the outline as its current path. Null, with the
// context untouched, when there is no outline (or no context).
cairo_path_t* YmbraShapePath(YmbraRenderInfo* info, bool hasOutline, const YmbraOutlineFn& outline);

// Whether every given number is finite.
bool YmbraAllFinite(std::initializer_list<double> values);
// The largest device coordinate (in pixels, either sign) an outline may reach.
constexpr double YMBRA_MAX_DEVICE_COORDINATE = 4194304.0;
// Whether the box between the two user-space corners (finite, in any order) lies, under the
// context's current matrix, within YMBRA_MAX_DEVICE_COORDINATE. False without a context.
bool YmbraBoxFitsDevice(cairo_t* cr, double x0, double y0, double x1, double y1);

// Transform helpers: a stored point through the matrix (unchanged for a null matrix), and the factor
// of lengths without a direction (a corner radius, a ring width).
void YmbraTransformPoint(const cairo_matrix_t* matrix, PGPoint& point);
inline double YmbraUndirectedScale(double sx, double sy) { return (sx + sy) * 0.5; }

// The shape's pen and brush as the two elements of the properties element that its class names
// (such as "ellipse_pen" and "ellipse_brush"), pen first; and reading them back.
void YmbraWriteShapeStyle(const YmbraObject& shape, TiXmlElement* properties, const char16_t* penName,
                          const char16_t* brushName);
void YmbraReadShapeStyle(YmbraObject& shape, PXml* reader, PXmlNode properties, const char16_t* penName,
                         const char16_t* brushName);
