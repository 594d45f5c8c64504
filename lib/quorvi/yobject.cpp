/*
 * Implements the base dashboard object: the tree, copying, dirty marking and the do-nothing
 * defaults of the virtual operations. Children form a doubly linked list headed by m_firstChild,
 * and each child points back through m_parent. Copy construction and assignment rebuild that list
 * from virtual Clone calls, so the subtree is deep-copied class by class. SetDirty(true) climbs
 * the parent links to the root, while clearing the flag touches one object only. The value setters
 * pass whatever GetObdiiValue returns to the yobject_values templates, or return false when the
 * data value header is absent at build time.
 */
#include "quorvi/yobject.h"

#include "quorvi/yelements.h"
#include "quorvi/yobject_values.h"
#include "quorvi/yrender.h"
#include "quorvi/ytranslate.h"

// The condition and the data value come with later object classes; the base uses them once their
// headers exist (a file that adds one of them must be followed by a rebuild of this one).
#if __has_include("quorvi/ycondition.h")
#include "quorvi/ycondition.h"
// Set only when the header exists at build time; without it IsVisible leaves out the condition
// test.
#define YOBJECT_HAS_CONDITION 1
#endif
#if __has_include("quorvi/yobdiivalue.h")
#include "quorvi/yobdiivalue.h"
// Chooses between the forwarding value setters and the ones that always return false.
#define YOBJECT_HAS_DATA_VALUE 1
#endif

YmbraObject::YmbraObject()
    : m_parent(nullptr),
      m_prevSibling(nullptr),
      m_nextSibling(nullptr),
      m_firstChild(nullptr),
      m_visible(true),
      m_dirty(true) {}

// The copy starts unlinked and joins a tree only when it is appended somewhere.
YmbraObject::YmbraObject(const YmbraObject& other)
    : m_parent(nullptr),
      m_prevSibling(nullptr),
      m_nextSibling(nullptr),
      m_firstChild(nullptr),
      m_visible(other.m_visible),
      m_id(other.m_id),
      m_description(other.m_description),
      m_pen(other.m_pen),
      m_brush(other.m_brush),
      m_dirty(true) {
    // A child whose Clone gives null, such as a plain base object, is left out of the copy.
    CloneChildrenFrom(other);
}

YmbraObject& YmbraObject::operator=(const YmbraObject& other) {
    // DeleteAllChildren below would otherwise delete the very children that are about to be
    // cloned.
    if (this == &other) return *this;
    DeleteAllChildren();
    m_visible = other.m_visible;
    m_id = other.m_id;
    m_description = other.m_description;
    m_pen = other.m_pen;
    m_brush = other.m_brush;
    // Goes through SetDirty so that the target's current parent chain is marked too.
    SetDirty(true);
    CloneChildrenFrom(other);
    return *this;
}

YmbraObject::~YmbraObject() {
    // Each delete runs the child's destructor, which deletes that child's own children first, so
    // the whole subtree goes depth-first.
    DeleteAllChildren();
}

int32_t YmbraObject::GetType() const {
    return YMBRA_TYPE_OBJECT;
}

PString YmbraObject::GetTypeName() const {
    return YTr(u"Unknown");
}

YmbraObject* YmbraObject::Clone() const {
    // A null result makes CloneChildrenFrom skip this child.
    return nullptr;
}

bool YmbraObject::CanAddChild(const YmbraObject* /*candidate*/) const {
    return false;
}

bool YmbraObject::IsVisible(bool ownOnly) const {
    if (ownOnly) return m_visible;
    if (!m_visible) return false;
#ifdef YOBJECT_HAS_CONDITION
    if (m_parent && m_parent->GetType() == YMBRA_TYPE_CONDITION) {
        const YmbraCondition* condition = static_cast<const YmbraCondition*>(m_parent);
        // Compared by pointer: every child of a condition except the one it reports as active is
        // hidden, whatever its own flag.
        if (const_cast<YmbraCondition*>(condition)->GetActiveChild() != this) return false;
    }
#endif
    // Example: a text in a container in a layer under the dashboard is shown only while the text,
    // the container and the layer all have their flag set. The dashboard's own flag is not
    // consulted on the way.
    if (!m_parent || m_parent->GetType() == YMBRA_TYPE_DASHBOARD) return true;
    return m_parent->IsVisible(false);
}

void YmbraObject::SetDirty(bool dirty) {
    m_dirty = dirty;
    // Only setting climbs. After a leaf's Render clears its flag, its ancestors stay dirty until
    // their own flags are cleared.
    if (dirty && m_parent) m_parent->SetDirty(true);
}

// ---- Value operations ----

void YmbraObject::UpdateValues(Ymbraboard* /*board*/) {}
bool YmbraObject::AdvanceGlides() { return false; }
void YmbraObject::EndGlides() {}
void YmbraObject::SetLiveNumber(double /*number*/) {}
void YmbraObject::SetLiveString(const PString& /*text*/) {}
void YmbraObject::SetDataSmoothing(bool /*hostEnable*/, int32_t /*unused*/, bool /*smootherEnable*/,
                                   uint32_t /*maxIntervalMs*/) {}

PArrayString YmbraObject::GetValueNames() const {
    return PArrayString();
}

void YmbraObject::SetPreviewPercent(Ymbraboard* /*board*/, double /*percent*/) {}

#ifdef YOBJECT_HAS_DATA_VALUE
bool YmbraObject::SetValueName(const PString& name) {
    // GetObdiiValue is virtual, and with the base's null every forwarded setter returns false.
    return yobject_values::SetValueName(*this, GetObdiiValue(), name);
}
bool YmbraObject::SetValueFromText(const PString& text) {
    return yobject_values::SetValueFromText(*this, GetObdiiValue(), text);
}
bool YmbraObject::SetNumber(double number) {
    return yobject_values::SetNumber(*this, GetObdiiValue(), number);
}
bool YmbraObject::SetString(const PString& text) {
    return yobject_values::SetString(*this, GetObdiiValue(), text);
}
bool YmbraObject::SetUnitSystem(int32_t unitSystem) {
    return yobject_values::SetUnitSystem(*this, GetObdiiValue(), unitSystem);
}
bool YmbraObject::SetValueType(int32_t valueType) {
    return yobject_values::SetValueType(*this, GetObdiiValue(), valueType);
}
#else
// No class has a data value yet.
bool YmbraObject::SetValueName(const PString& /*name*/) { return false; }
bool YmbraObject::SetValueFromText(const PString& /*text*/) { return false; }
bool YmbraObject::SetNumber(double /*number*/) { return false; }
bool YmbraObject::SetString(const PString& /*text*/) { return false; }
bool YmbraObject::SetUnitSystem(int32_t /*unitSystem*/) { return false; }
bool YmbraObject::SetValueType(int32_t /*valueType*/) { return false; }
#endif

YmbraObdiiValue* YmbraObject::GetObdiiValue() {
    return nullptr;
}

// ---- Drawing ----

void YmbraObject::Render(YmbraRenderInfo* /*info*/) {
    SetDirty(false);
}

cairo_path_t* YmbraObject::GetPath(YmbraRenderInfo* /*info*/) {
    return nullptr;
}

void YmbraObject::GetTransform(cairo_matrix_t* out, bool includeParents) const {
    if (!out) return;
    // The base adds no transform of its own. The result is therefore the parent's full mapping, or
    // the identity at the root or without includeParents.
    if (includeParents && m_parent) {
        m_parent->GetTransform(out, true);
    } else {
        cairo_matrix_init_identity(out);
    }
}

void YmbraObject::Transform(const cairo_matrix_t* matrix, double sx, double sy) {
    m_pen.Scale(matrix, sx, sy);
    m_brush.Transform(matrix, sx, sy);
    SetDirty(true);
    // Each child's own Transform runs first. The SetDirty after it marks the child even when its
    // override does not reach the base.
    for (YmbraObject* child = m_firstChild; child; child = child->m_nextSibling) {
        child->Transform(matrix, sx, sy);
        child->SetDirty(true);
    }
}

void YmbraObject::RenderBetween(YmbraRenderInfo* /*info*/, const PGPoint& /*a*/, const PGPoint& /*b*/) {}
void YmbraObject::RenderTextAt(YmbraRenderInfo* /*info*/, const PGPoint& /*position*/, const PString& /*text*/) {}
void YmbraObject::RenderNumberAt(YmbraRenderInfo* /*info*/, const PGPoint& /*position*/, double /*number*/,
                                 double /*angle*/) {}
void YmbraObject::RenderAt(YmbraRenderInfo* /*info*/, const PGPoint& /*position*/) {}

cairo_path_t* YmbraObject::GetPathBetween(YmbraRenderInfo* /*info*/, const PGPoint& /*a*/, const PGPoint& /*b*/) {
    return nullptr;
}

cairo_path_t* YmbraObject::GetTextPathAt(YmbraRenderInfo* /*info*/, const PGPoint& /*position*/,
                                         const PString& /*text*/) {
    return nullptr;
}

cairo_path_t* YmbraObject::GetNumberPathAt(YmbraRenderInfo* /*info*/, const PGPoint& /*position*/,
                                           double /*number*/, double /*angle*/) {
    return nullptr;
}

cairo_path_t* YmbraObject::GetPathAt(YmbraRenderInfo* /*info*/, const PGPoint& /*position*/) {
    return nullptr;
}

void YmbraObject::RenderChildren(YmbraRenderInfo* info, bool skipFirst) {
    if (!info) return;
    YmbraObject* child = m_firstChild;
    // skipFirst drops the first child in the list, whether it is visible or not.
    if (skipFirst && child) child = child->m_nextSibling;
    cairo_t* cr = info->GetContext();
    for (; child; child = child->m_nextSibling) {
        if (!child->IsVisible(false)) continue;
        // Without the save and restore, one child's changes to the context state carry over to the
        // siblings drawn after it.
        if (info->GetSaveRestore() && cr) {
            cairo_save(cr);
            child->Render(info);
            cairo_restore(cr);
        } else {
            child->Render(info);
        }
    }
}

// ---- File elements ----

void YmbraObject::WriteXml(TiXmlElement* properties) const {
    WriteBoolElement(properties, u"visible", m_visible);
    if (!m_id.IsEmpty()) WriteTextElement(properties, u"object_id", m_id);
    if (!m_description.IsEmpty()) WriteTextElement(properties, u"description", m_description);
}

void YmbraObject::ReadXml(PXml* reader, PXmlNode properties) {
    m_visible = ReadBoolElement(reader, properties, u"visible");
    m_id = ReadTextElement(reader, properties, u"object_id");
    m_description = ReadTextElement(reader, properties, u"description");
    SetDirty(true);
}

// ---- Tree ----

YmbraObject* YmbraObject::GetLastChild() const {
    YmbraObject* child = m_firstChild;
    if (!child) return nullptr;
    while (child->m_nextSibling) child = child->m_nextSibling;
    return child;
}

YmbraObject* YmbraObject::GetChild(uint32_t index) const {
    YmbraObject* child = m_firstChild;
    // An index at or past the count ends on the null after the last child.
    for (uint32_t i = 0; child && i < index; i++) child = child->m_nextSibling;
    return child;
}

uint32_t YmbraObject::GetChildCount() const {
    uint32_t count = 0;
    for (YmbraObject* child = m_firstChild; child; child = child->m_nextSibling) count++;
    return count;
}

bool YmbraObject::HasChild(const YmbraObject* object) const {
    if (!object) return false;
    for (YmbraObject* child = m_firstChild; child; child = child->m_nextSibling) {
        if (child == object) return true;
    }
    return false;
}

void YmbraObject::SetParent(YmbraObject* parent) {
    m_parent = parent;
    SetDirty(true);
}

void YmbraObject::AppendChild(YmbraObject* child) {
    // The child must not already be linked elsewhere, because its old neighbours' links are left
    // as they are.
    if (!child || child == this) return;
    YmbraObject* last = GetLastChild();
    if (last) {
        last->m_nextSibling = child;
    } else {
        m_firstChild = child;
    }
    // Example: with children A and B, appending C sets B's next to C, C's previous to B and C's
    // next to null.
    child->m_prevSibling = last;
    child->m_nextSibling = nullptr;
    child->SetParent(this);
}

void YmbraObject::RemoveChild(YmbraObject* child) {
    // HasChild limits this to direct children; anything else, including null, is left alone.
    if (!HasChild(child)) return;
    YmbraObject* prev = child->m_prevSibling;
    YmbraObject* next = child->m_nextSibling;
    if (prev) prev->m_nextSibling = next;
    if (next) next->m_prevSibling = prev;
    // The parent keeps only the head pointer, so removing the first child must move the head to
    // the next one.
    if (m_firstChild == child) m_firstChild = next;
    // A removed object keeps no links into its former siblings, which may be deleted later.
    child->m_prevSibling = nullptr;
    child->m_nextSibling = nullptr;
    child->SetParent(nullptr);
    // The child's SetParent(nullptr) marked only the child, which has no parent left to climb to,
    // so this object is marked here.
    SetDirty(true);
}

bool YmbraObject::MoveChildUp(YmbraObject* child) {
    // Because the child is not first, prev is never null below.
    if (!HasChild(child) || child == m_firstChild) return false;
    YmbraObject* prev = child->m_prevSibling;
    // Example: with children A, B, C, D, moving C up gives prev B, before A and next D, and the
    // links become A, C, B, D.
    YmbraObject* before = prev->m_prevSibling;
    YmbraObject* next = child->m_nextSibling;
    if (before) {
        before->m_nextSibling = child;
    } else {
        m_firstChild = child;
    }
    child->m_prevSibling = before;
    child->m_nextSibling = prev;
    prev->m_prevSibling = child;
    prev->m_nextSibling = next;
    if (next) next->m_prevSibling = prev;
    return true;
}

bool YmbraObject::MoveChildDown(YmbraObject* child) {
    if (!HasChild(child) || !child->m_nextSibling) return false;
    // Moving a child down is moving its next sibling up: in A, B, C, moving B down swaps B and C.
    return MoveChildUp(child->m_nextSibling);
}

void YmbraObject::DeleteAllChildren() {
    // Always takes the current head. RemoveChild moves the head on, so the loop ends when the list
    // is empty.
    while (m_firstChild) {
        YmbraObject* child = m_firstChild;
        RemoveChild(child);
        delete child;
    }
}

void YmbraObject::CloneChildrenFrom(const YmbraObject& source) {
    // Stops at the source's last child as it was, so that copying an object's children onto itself
    // does not follow its own new copies.
    const YmbraObject* last = source.GetLastChild();
    // Example: copying A and B onto the same object appends A' and B', and the loop stops at B
    // instead of running on into the new copies.
    for (YmbraObject* child = source.m_firstChild; child; child = child->m_nextSibling) {
        YmbraObject* copy = child->Clone();
        // A null clone is dropped, so the copy may hold fewer children than the source.
        if (copy) AppendChild(copy);
        if (child == last) break;
    }
}

// ---- Accessors ----

void YmbraObject::SetVisible(bool visible) {
    // Returning early keeps an unchanged flag from marking the object and its ancestors dirty.
    if (m_visible == visible) return;
    m_visible = visible;
    SetDirty(true);
}
