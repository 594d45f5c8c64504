#pragma once
// A small drawing object for the object-tree and container tests: it fills an opaque rectangle in
// its own coordinates, gives that rectangle as its outline, counts its renders and the live
// instances, and records the user-space matrix it was drawn under. Its type id is chosen by the
// test, so that it can also stand in for a dashboard (1) when the visibility walk is checked.
#include <cairo.h>

#include "quorvi/yobject.h"
#include "quorvi/yrender.h"

namespace object_test {

class Probe : public YmbraObject {
public:
    explicit Probe(int32_t type = 100, double x = 0, double y = 0, double w = 0, double h = 0)
        : m_type(type), m_x(x), m_y(y), m_w(w), m_h(h) {
        ++Live();
    }
    Probe(const Probe& other)
        : YmbraObject(other), m_type(other.m_type), m_x(other.m_x), m_y(other.m_y), m_w(other.m_w), m_h(other.m_h) {
        ++Live();
    }
    Probe& operator=(const Probe& other) = default;
    ~Probe() override { --Live(); }

    int32_t GetType() const override { return m_type; }
    YmbraObject* Clone() const override { return new Probe(*this); }
    bool CanAddChild(const YmbraObject*) const override { return true; }

    void Render(YmbraRenderInfo* info) override {
        ++renders;
        cairo_t* cr = info->GetContext();
        cairo_get_matrix(cr, &drawnUnder);
        if (m_w > 0 && m_h > 0) {
            cairo_new_path(cr);
            cairo_rectangle(cr, m_x, m_y, m_w, m_h);
            cairo_set_source_rgba(cr, red, green, blue, 1);
            cairo_fill(cr);
        }
        // Leaves a change in the context state, which the caller's save and restore must undo.
        if (leaveTranslation) cairo_translate(cr, 7, 7);
        RenderChildren(info, false);
        YmbraObject::Render(info);
    }

    cairo_path_t* GetPath(YmbraRenderInfo* info) override {
        if (m_w <= 0 || m_h <= 0) return nullptr;
        cairo_t* cr = info->GetContext();
        cairo_new_path(cr);
        cairo_rectangle(cr, m_x, m_y, m_w, m_h);
        return cairo_copy_path(cr);
    }

    static int& Live() {
        static int live = 0;
        return live;
    }

    int renders = 0;
    bool leaveTranslation = false;
    double red = 1, green = 0, blue = 0;
    cairo_matrix_t drawnUnder = {1, 0, 0, 1, 0, 0};

private:
    int32_t m_type;
    double m_x, m_y, m_w, m_h;
};

// Clears the dirty flag of the object and its whole subtree.
inline void CleanTree(YmbraObject* object) {
    object->SetDirty(false);
    for (YmbraObject* c = object->GetFirstChild(); c; c = c->GetNextSibling()) CleanTree(c);
}

// A probe covering the given rectangle in an opaque colour, appended to the parent.
inline Probe* AddProbe(YmbraObject* parent, double x, double y, double w, double h, double r, double g, double b) {
    Probe* probe = new Probe(100, x, y, w, h);
    probe->red = r;
    probe->green = g;
    probe->blue = b;
    parent->AppendChild(probe);
    return probe;
}

}  // namespace object_test
