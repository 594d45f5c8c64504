#pragma once
// YmbraObject: the base of every dashboard object. An object is a node of the object tree (parent,
// siblings, owned children in drawing order), carries the properties every object has (visibility,
// object id, description, a pen and a brush), owns the dirty flag that drives redrawing, and offers
// the virtual operations through which the renderer, the file reader and writer, the property grid,
// value feeding and the canvas's transform handles reach every class.
//
// The tree operations are not virtual and no class changes them. A derived class reaches the base
// behaviour of an overridden operation by calling it qualified (YmbraObject::Render(info)).
//
// Later object classes plug into two base rules: a child of a condition counts as visible only while
// it is the condition's active child (YmbraCondition::GetActiveChild, quorvi/ycondition.h), and the
// value setters work on the data value that GetObdiiValue returns (YmbraObdiiValue,
// quorvi/yobdiivalue.h). The base picks both headers up as soon as they exist.
#include <cairo.h>
#include <cstdint>

#include <tinyxml.h>

#include "base/parray.h"
#include "base/pstring.h"
#include "base/pxml.h"
#include "pgraphics/pgtypes.h"
#include "quorvi/ybrush.h"
#include "quorvi/ypen.h"

class Ymbraboard;
class YmbraObdiiValue;
class YmbraRenderInfo;
class wxPropertyGrid;

// Object type ids: answered by GetType, written into dashboard files, and the factory's key.
enum : int32_t {
    YMBRA_TYPE_OBJECT = 0,  // the base class; never created by the factory
    YMBRA_TYPE_DASHBOARD = 1,
    YMBRA_TYPE_LAYER = 2,
    YMBRA_TYPE_CONTAINER = 3,
    YMBRA_TYPE_LINE = 100,
    YMBRA_TYPE_ELLIPSE = 101,
    YMBRA_TYPE_RECTANGLE = 102,
    YMBRA_TYPE_ROUND_RECTANGLE = 103,
    YMBRA_TYPE_ARC = 104,
    YMBRA_TYPE_POLYGON = 105,
    YMBRA_TYPE_CURVE = 106,
    YMBRA_TYPE_WEDGE = 107,
    YMBRA_TYPE_PATH = 108,
    YMBRA_TYPE_PICTURE = 300,
    YMBRA_TYPE_TICK_MARKS = 301,
    YMBRA_TYPE_TEXT = 302,
    YMBRA_TYPE_NEEDLE = 303,
    YMBRA_TYPE_CONDITION = 304,
    YMBRA_TYPE_STATE_TRACKER = 305,
    YMBRA_TYPE_STATE_ITEM = 306,
};

class YmbraObject {
public:
    // Visible, dirty, empty id and description, default pen and brush, no links.
    YmbraObject();
    // Copies visibility, id, description, pen and brush, owns clones of the source's children in the
    // same order, and is dirty; the links of the copy are null.
    YmbraObject(const YmbraObject& other);
    // Replaces the children by clones of the source's and copies the same fields; the target's own
    // parent and sibling links stay. Assigning an object to itself changes nothing.
    YmbraObject& operator=(const YmbraObject& other);

    // ---- Virtual operations, in slot order ----

    // Deletes the subtree. An object must be removed from its parent before it is deleted.
    virtual ~YmbraObject();
    virtual int32_t GetType() const;
    // The class's display name, translated.
    virtual PString GetTypeName() const;
    // A new deep copy owned by the caller; the base class gives null.
    virtual YmbraObject* Clone() const;
    // Whether the candidate (never null) may become a child of this object.
    virtual bool CanAddChild(const YmbraObject* candidate) const;
    // With ownOnly: the own flag. Otherwise whether the object is shown: its own flag, that of every
    // ancestor below the dashboard, and every condition on the way having it as its active child.
    virtual bool IsVisible(bool ownOnly) const;
    // Stores the flag; true also marks the parent (and so every ancestor) dirty.
    virtual void SetDirty(bool dirty);

    // Value operations: the base class has no data value and does nothing.
    virtual void UpdateValues(Ymbraboard* board);
    virtual void SetLiveNumber(double number);
    virtual void SetLiveString(const PString& text);
    virtual void SetDataSmoothing(bool hostEnable, int32_t unused, bool smootherEnable, uint32_t maxIntervalMs);
    // Moves the glides of the object's data values on to the present (AdvanceGlide), dirty when a
    // number changed; true while one has not ended. EndGlides forgets them (EndGlide).
    virtual bool AdvanceGlides();
    virtual void EndGlides();
    virtual PArrayString GetValueNames() const;
    virtual void SetPreviewPercent(Ymbraboard* board, double percent);

    // Setters of the data value that GetObdiiValue returns; false when there is none or the value's
    // kind does not fit.
    virtual bool SetValueName(const PString& name);
    // A quoted text sets the text; otherwise a number, or '+', '-', '*', '/' followed by a number
    // applied to the current number ("-5" always subtracts).
    virtual bool SetValueFromText(const PString& text);
    virtual bool SetNumber(double number);
    virtual bool SetString(const PString& text);
    virtual bool SetUnitSystem(int32_t unitSystem);
    virtual bool SetValueType(int32_t valueType);
    virtual YmbraObdiiValue* GetObdiiValue();

    // Draws the object in the context's current user space. The base draws nothing and clears the
    // dirty flag.
    virtual void Render(YmbraRenderInfo* info);
    // A new path of the object's outline in the context's current user space, owned by the caller
    // (cairo_path_destroy); null for an object without an outline.
    virtual cairo_path_t* GetPath(YmbraRenderInfo* info);
    // The mapping from this object's children's coordinates to the dashboard's (with includeParents)
    // or to this object's parent's.
    virtual void GetTransform(cairo_matrix_t* out, bool includeParents) const;
    // Moves and resizes the object by the matrix; widths and radii follow sx and sy. The base scales
    // the pen, transforms the brush and every child, and marks them dirty.
    virtual void Transform(const cairo_matrix_t* matrix, double sx, double sy);

    // Drawing an object as a template (tick marks draw their line child between two points and their
    // text child at positions); the base draws nothing and has no outline.
    virtual void RenderBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b);
    virtual void RenderTextAt(YmbraRenderInfo* info, const PGPoint& position, const PString& text);
    virtual void RenderNumberAt(YmbraRenderInfo* info, const PGPoint& position, double number, double angle);
    virtual void RenderAt(YmbraRenderInfo* info, const PGPoint& position);
    virtual cairo_path_t* GetPathBetween(YmbraRenderInfo* info, const PGPoint& a, const PGPoint& b);
    virtual cairo_path_t* GetTextPathAt(YmbraRenderInfo* info, const PGPoint& position, const PString& text);
    virtual cairo_path_t* GetNumberPathAt(YmbraRenderInfo* info, const PGPoint& position, double number,
                                          double angle);
    virtual cairo_path_t* GetPathAt(YmbraRenderInfo* info, const PGPoint& position);

    // Appends the "Object" category ("Object_Visible", "Object_Id", "Object_Description"); each class
    // appends its own category after its base class's.
    virtual void AddProperties(wxPropertyGrid* grid);
    // Reads the entries back and marks the object dirty.
    virtual void OnPropertiesChanged(wxPropertyGrid* grid);
    // Appends "visible", and "object_id" and "description" when not empty, to the properties element.
    virtual void WriteXml(TiXmlElement* properties) const;
    // Reads them back (a missing "visible" reads as hidden) and marks the object dirty.
    virtual void ReadXml(PXml* reader, PXmlNode properties);

    // ---- Tree (not virtual) ----
    YmbraObject* GetParent() const { return m_parent; }
    YmbraObject* GetPrevSibling() const { return m_prevSibling; }
    YmbraObject* GetNextSibling() const { return m_nextSibling; }
    YmbraObject* GetFirstChild() const { return m_firstChild; }
    YmbraObject* GetLastChild() const;
    // The child at a 0-based index; null past the end.
    YmbraObject* GetChild(uint32_t index) const;
    uint32_t GetChildCount() const;
    bool HasChild(const YmbraObject* object) const;
    // Stores the parent link and marks this object dirty (and so the new parent's chain).
    void SetParent(YmbraObject* parent);
    void SetPrevSibling(YmbraObject* sibling) { m_prevSibling = sibling; }
    void SetNextSibling(YmbraObject* sibling) { m_nextSibling = sibling; }
    // Links the child last. CanAddChild is not asked: callers that must respect it ask first.
    void AppendChild(YmbraObject* child);
    // Unlinks a direct child (not deleted) and marks this object dirty; anything else is ignored.
    void RemoveChild(YmbraObject* child);
    // Swaps a direct child with its previous (next) sibling; false when it is not a direct child or
    // already first (last). No dirty flag is set.
    bool MoveChildUp(YmbraObject* child);
    bool MoveChildDown(YmbraObject* child);
    // Removes and deletes every child with its subtree.
    void DeleteAllChildren();
    // Appends a Clone of each of the source's children, in order.
    void CloneChildrenFrom(const YmbraObject& source);

    // ---- Accessors ----
    // Marks the object dirty only when the flag changes.
    void SetVisible(bool visible);
    PString GetId() const { return m_id; }
    PString GetDescription() const { return m_description; }
    void SetDescription(const PString& description) { m_description = description; }
    YmbraPen& GetPen() { return m_pen; }
    const YmbraPen& GetPen() const { return m_pen; }
    YmbraBrush& GetBrush() { return m_brush; }
    const YmbraBrush& GetBrush() const { return m_brush; }
    bool IsDirty() const { return m_dirty; }

    // Draws the visible children in list order (from the second with skipFirst), each between a save
    // and a restore of the context state; hidden children keep their dirty flag.
    void RenderChildren(YmbraRenderInfo* info, bool skipFirst);

private:
    YmbraObject* m_parent;
    YmbraObject* m_prevSibling;
    YmbraObject* m_nextSibling;
    YmbraObject* m_firstChild;
    bool m_visible;
    PString m_id;
    PString m_description;
    YmbraPen m_pen;
    YmbraBrush m_brush;
    bool m_dirty;
};
