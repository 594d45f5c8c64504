#pragma once
// The render context handed down the object tree, and the point geometry shared by lines, needles,
// tick marks, brushes, hit tests and the canvas. The angle factor of these helpers is the truncated
// 3.14159265 / 180, which is part of how dashboards have always been drawn.
#include <cairo.h>

#include "pgraphics/pgtypes.h"

class YmbraRenderInfo {
public:
    YmbraRenderInfo(cairo_t* context, int width, int height)
        : m_context(context), m_saveRestore(true), m_width(width), m_height(height) {}
    virtual ~YmbraRenderInfo() = default;

    cairo_t* GetContext() const { return m_context; }
    bool GetSaveRestore() const { return m_saveRestore; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    cairo_t* m_context;
    bool m_saveRestore;
    int m_width;
    int m_height;
};

// Degrees to radians as objects rotate points: 3.14159265 / 180.
constexpr double YMBRA_DEG_TO_RAD_SHORT = 3.14159265 / 180.0;
// The exact factor used by arcs, containers, needles, text rotation and image patterns.
constexpr double YMBRA_DEG_TO_RAD = 0.017453292519943295;
constexpr double YMBRA_PI_SHORT = 3.14159265;

double PointDistance(const PGPoint& a, const PGPoint& b);
PGPoint& PointAtPercent(PGPoint& out, const PGPoint& a, const PGPoint& b, double percent);
PGPoint& RotatePoint(PGPoint& out, double angle, double x, double y, double cx, double cy);
PGPoint& PerpendicularPoint(PGPoint& out, const PGPoint& a, const PGPoint& b, double distance, bool side);
double LineSlope(const PGPoint& a, const PGPoint& b);
double PointFractionAlongLine(const PGPoint& start, const PGPoint& end, const PGPoint& point);
