/*
 * Implements a shape drawn from a list of path items (move, line, curve, close, arc), each holding
 * the points its type needs. GetPath first checks that every drawn coordinate is finite. It then
 * has YmbraShapePath build the cairo path by appending each item that has enough points and
 * skipping the rest, and Render draws that path through YmbraRenderShapePath. Transform maps the
 * item points before the base moves the pen, brush and children. The XML pair writes and reads the
 * base elements, the items and the shape style in the same order.
 */
#include "quorvi/ypath.h"

#include <cmath>
#include <new>

#include "pgraphics/pgpath.h"
#include "quorvi/yelements.h"
#include "quorvi/yshape.h"
#include "quorvi/ytranslate.h"

namespace {

// The number of points an item of the type uses when drawn; 0 for close and unknown types.
uint32_t PointsUsed(int32_t type) {
    switch (type) {
        case YMBRA_PATH_MOVE:
        case YMBRA_PATH_LINE:
            return 1;
        case YMBRA_PATH_CURVE:
            return 3;
        // An arc keeps its radii in point 0, a rotation in point 1's x, two flags in points 2 and
        // 3, and its end in point 4.
        case YMBRA_PATH_ARC:
            return 5;
        default:
            return 0;
    }
}

// Whether the item can be drawn: it holds every point its type uses (close needs none).
bool HasEnoughPoints(const YmbraPathStruct& item) {
    // Type ids outside MOVE to ARC are never drawable. Inside that range the count decides, so a
    // curve holding two points fails the needed 3 and is skipped.
    if (item.type < YMBRA_PATH_MOVE || item.type > YMBRA_PATH_ARC) return false;
    return item.points.GetCount() >= PointsUsed(item.type);
}

void AppendItem(cairo_t* cr, const YmbraPathStruct& item) {
    const wxArrayPGPoint& p = item.points;
    switch (item.type) {
        case YMBRA_PATH_MOVE:
            cairo_move_to(cr, p[0]->x, p[0]->y);
            break;
        case YMBRA_PATH_LINE:
            cairo_line_to(cr, p[0]->x, p[0]->y);
            break;
        case YMBRA_PATH_CURVE:
            cairo_curve_to(cr, p[0]->x, p[0]->y, p[1]->x, p[1]->y, p[2]->x, p[2]->y);
            break;
        case YMBRA_PATH_CLOSE:
            cairo_close_path(cr);
            break;
        case YMBRA_PATH_ARC:
            PGPathArcTo(cr, p[0]->x, p[0]->y, p[1]->x, item.IsFlagSet(2) ? 1 : 0, item.IsFlagSet(3) ? 1 : 0,
                        p[4]->x, p[4]->y);
            break;
        default:
            break;
    }
}

}  // namespace

YmbraPath::YmbraPath() {
    auto add = [this](int32_t type, std::initializer_list<PGPoint> points) {
        YmbraPathStruct item(type);
        for (const PGPoint& p : points) item.points.Add(p);
        m_items.Add(item);
    };
    // A default path: a closed outline of two lines and a curve, then a closed four-point diamond,
    // with the brush colour set last.
    add(YMBRA_PATH_MOVE, {{50, 30}});
    add(YMBRA_PATH_LINE, {{70, 70}});
    add(YMBRA_PATH_LINE, {{50, 70}});
    add(YMBRA_PATH_CURVE, {{35, 70}, {35, 50}, {50, 50}});
    add(YMBRA_PATH_CLOSE, {});
    add(YMBRA_PATH_MOVE, {{37.5, 30}});
    add(YMBRA_PATH_LINE, {{47.5, 40}});
    add(YMBRA_PATH_LINE, {{37.5, 50}});
    add(YMBRA_PATH_LINE, {{27.5, 40}});
    add(YMBRA_PATH_CLOSE, {});
    GetBrush().SetColor(PGColor(0, 0, 255, 255));
}

// The base copy deep-clones the children, and the items are copied as an array.
YmbraPath::YmbraPath(const YmbraPath& other) : YmbraObject(other), m_items(other.m_items) {}

YmbraPath& YmbraPath::operator=(const YmbraPath& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_items = other.m_items;
    return *this;
}

YmbraPath::~YmbraPath() = default;

int32_t YmbraPath::GetType() const { return YMBRA_TYPE_PATH; }

PString YmbraPath::GetTypeName() const { return YTr(u"Path"); }

// With nothrow a failed allocation gives null, which CloneChildrenFrom drops.
YmbraObject* YmbraPath::Clone() const { return new (std::nothrow) YmbraPath(*this); }

void YmbraPath::Render(YmbraRenderInfo* info) { YmbraRenderShapePath(this, info, GetPath(info)); }

cairo_path_t* YmbraPath::GetPath(YmbraRenderInfo* info) {
    const uint32_t count = m_items.GetCount();
    // Every coordinate that is drawn must be finite, or there is no outline at all.
    bool drawable = count > 0;
    for (uint32_t i = 0; drawable && i < count; i++) {
        const YmbraPathStruct& item = *m_items[i];
        // Items lacking points are skipped here just as in drawing, so they cannot block the
        // outline.
        if (!HasEnoughPoints(item)) continue;
        const uint32_t used = PointsUsed(item.type);
        for (uint32_t j = 0; drawable && j < used; j++) {
            // The arc flags are only compared, and the arc ignores the y of its middle points.
            if (item.type == YMBRA_PATH_ARC && (j == 2 || j == 3)) continue;
            const PGPoint& p = *item.points[j];
            // Only point 1's x is read for an arc, so its y may be anything: an arc with point 1
            // at (30, NaN) still draws.
            drawable = std::isfinite(p.x) && (std::isfinite(p.y) || (item.type == YMBRA_PATH_ARC && j == 1));
        }
    }
    return YmbraShapePath(info, drawable, [&](cairo_t* cr) {
        // Gives a current point at the origin, so a path that begins with a line or curve starts
        // from (0, 0).
        cairo_move_to(cr, 0.0, 0.0);
        for (uint32_t i = 0; i < count; i++) {
            const YmbraPathStruct& item = *m_items[i];
            if (HasEnoughPoints(item)) AppendItem(cr, item);
        }
    });
}

void YmbraPath::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    for (uint32_t i = 0; matrix && i < m_items.GetCount(); i++) {
        YmbraPathStruct& item = *m_items[i];
        for (uint32_t j = 0; j < item.points.GetCount(); j++) {
            PGPoint& p = *item.points[j];
            // Example: a translation by (10, 0) leaves an arc's radii unchanged while its end
            // point moves 10 to the right.
            if (item.type != YMBRA_PATH_ARC || j == 4) {
                cairo_matrix_transform_point(matrix, &p.x, &p.y);
            } else if (j == 0) {
                cairo_matrix_transform_distance(matrix, &p.x, &p.y);  // the radii: no translation
            }
            // An arc's rotation and flags, and points beyond its fifth, stay as they are.
        }
    }
    // The base then scales the pen, transforms the brush and children, and marks the path dirty.
    YmbraObject::Transform(matrix, sx, sy);
}

void YmbraPath::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    WritePathElement(properties, u"path", m_items);
    YmbraWriteShapeStyle(*this, properties, u"path_pen", u"path_brush");
}

void YmbraPath::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    // The read list replaces the items as a whole.
    m_items = ReadPathElement(reader, properties, u"path");
    YmbraReadShapeStyle(*this, reader, properties, u"path_pen", u"path_brush");
}

void YmbraPath::SetItems(const YmbraPathStructArray& items) {
    m_items = items;
    // Replacing the items through here marks the object and its ancestors dirty.
    SetDirty(true);
}
