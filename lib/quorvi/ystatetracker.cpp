/*
 * State tracker and its state items. The tracker accepts only state items as children and shows
 * one of them, the first whose id matches m_currentState. SetCurrentState, CycleState and
 * SetPreviewPercent change the state by id and keep a new id only when an item has it; ReadXml
 * starts from the default state. A state item is a container that reports itself hidden whenever
 * its id is not its parent tracker's current state.
 */
#include "quorvi/ystatetracker.h"

#include <cmath>
#include <new>

#include "quorvi/yelements.h"
#include "quorvi/ytranslate.h"

namespace {

// The child as a state item, or null for any other object.
YmbraStateItem* AsStateItem(YmbraObject* object) {
    // The type check comes first, so dynamic_cast runs only on objects that report the state item
    // type.
    if (!object || object->GetType() != YMBRA_TYPE_STATE_ITEM) return nullptr;
    return dynamic_cast<YmbraStateItem*>(object);
}

}  // namespace

// ---- YmbraStateTracker ----

YmbraStateTracker::YmbraStateTracker() = default;

YmbraStateTracker::YmbraStateTracker(const YmbraStateTracker& other)
    : YmbraObject(other), m_defaultState(other.m_defaultState), m_currentState(other.m_currentState) {}

YmbraStateTracker& YmbraStateTracker::operator=(const YmbraStateTracker& other) {
    if (this == &other) return *this;
    YmbraObject::operator=(other);
    m_defaultState = other.m_defaultState;
    m_currentState = other.m_currentState;
    return *this;
}

YmbraStateTracker::~YmbraStateTracker() = default;

int32_t YmbraStateTracker::GetType() const { return YMBRA_TYPE_STATE_TRACKER; }

PString YmbraStateTracker::GetTypeName() const { return YTr(u"State Tracker"); }

YmbraObject* YmbraStateTracker::Clone() const { return new (std::nothrow) YmbraStateTracker(*this); }

bool YmbraStateTracker::CanAddChild(const YmbraObject* candidate) const {
    return candidate && candidate->GetType() == YMBRA_TYPE_STATE_ITEM;
}

PArrayString YmbraStateTracker::GetStateIds() const {
    PArrayString ids;
    // Ids in child order; duplicates are kept and children that are not state items are skipped.
    for (YmbraObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (YmbraStateItem* item = AsStateItem(child)) ids.Add(item->GetStateId());
    }
    return ids;
}

YmbraStateItem* YmbraStateTracker::FindCurrentItem() const {
    for (YmbraObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        YmbraStateItem* item = AsStateItem(child);
        // Compared with CmpNoCase; when two items match, the first child wins.
        if (item && item->GetStateId().CmpNoCase(m_currentState.c_str()) == 0) return item;
    }
    return nullptr;
}

int32_t YmbraStateTracker::SetCurrentState(const PString& id) {
    const PString previous = m_currentState;
    // A changed id marks the tracker dirty before the lookup; when no item has it, the previous id
    // is restored and 0 returned, with the dirty mark left set.
    if (!(id == m_currentState)) {
        m_currentState = id;
        SetDirty(true);
    }
    if (FindCurrentItem()) return 1;
    m_currentState = previous;
    return 0;
}

int32_t YmbraStateTracker::CycleState() {
    const PArrayString ids = GetStateIds();
    if (ids.IsEmpty()) return 0;
    uint32_t index = 0;
    uint32_t position = 0;
    // Example: ids A, B, C with current C give position 2 and index 3, wrapped to 0; a current
    // state not in the list starts at A.
    if (ids.Find(m_currentState, &position, false)) {
        index = position + 1;
        if (index == ids.GetCount()) index = 0;
    }
    return SetCurrentState(ids[index]);
}

void YmbraStateTracker::SetPreviewPercent(Ymbraboard* /*board*/, double percent) {
    const PArrayString ids = GetStateIds();
    const uint32_t n = ids.GetCount();
    if (n == 0 || std::isnan(percent)) return;
    // 10/1001 spreads 0..100 evenly over the items with 100 still on the last one; percents outside
    // that range stay on the first or the last item.
    const double share = std::trunc(static_cast<double>(n) * (percent * 0.00999000999000999));
    uint32_t index = 0;
    if (share >= static_cast<double>(n)) {
        index = n - 1;
    } else if (share > 0) {
        index = static_cast<uint32_t>(share);
    }
    SetCurrentState(ids[index]);
}

void YmbraStateTracker::Render(YmbraRenderInfo* info) {
    YmbraStateItem* item = FindCurrentItem();
    // Only the current item is drawn and the other children are skipped; an invisible current item
    // also skips the base Render.
    if (!item || !item->IsVisible(false)) return;
    item->Render(info);
    YmbraObject::Render(info);
}

cairo_path_t* YmbraStateTracker::GetPath(YmbraRenderInfo* info) {
    YmbraStateItem* item = FindCurrentItem();
    if (!item || !item->IsVisible(false)) return nullptr;
    // As from any GetPath, the returned path is the caller's to free.
    return item->GetPath(info);
}

void YmbraStateTracker::SetDefaultState(const PString& state) {
    m_defaultState = state;
    SetDirty(true);
}

void YmbraStateTracker::SetCurrentStateText(const PString& state) {
    // Unlike SetCurrentState, this stores the text without checking that any item has it.
    m_currentState = state;
    SetDirty(true);
}

void YmbraStateTracker::WriteXml(TiXmlElement* properties) const {
    YmbraObject::WriteXml(properties);
    // Only the default state is saved, not the current one.
    WriteTextElement(properties, u"default_state", m_defaultState);
}

void YmbraStateTracker::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraObject::ReadXml(reader, properties);
    m_defaultState = ReadTextElement(reader, properties, u"default_state");
    // After loading, the current state restarts at the default.
    m_currentState = m_defaultState;
}

// ---- YmbraStateItem ----

YmbraStateItem::YmbraStateItem() : m_stateId(u"MyState") {}

YmbraStateItem::YmbraStateItem(const YmbraStateItem& other) : YmbraContainer(other), m_stateId(other.m_stateId) {}

YmbraStateItem& YmbraStateItem::operator=(const YmbraStateItem& other) {
    if (this == &other) return *this;
    YmbraContainer::operator=(other);
    m_stateId = other.m_stateId;
    return *this;
}

YmbraStateItem::~YmbraStateItem() = default;

int32_t YmbraStateItem::GetType() const { return YMBRA_TYPE_STATE_ITEM; }

PString YmbraStateItem::GetTypeName() const { return YTr(u"State Item"); }

YmbraObject* YmbraStateItem::Clone() const { return new (std::nothrow) YmbraStateItem(*this); }

bool YmbraStateItem::CanAddChild(const YmbraObject* candidate) const {
    if (!candidate) return false;
    const int32_t type = candidate->GetType();
    // Dashboards, layers and nested state items are refused; any other object is accepted.
    return type != YMBRA_TYPE_DASHBOARD && type != YMBRA_TYPE_LAYER && type != YMBRA_TYPE_STATE_ITEM;
}

bool YmbraStateItem::IsVisible(bool ownOnly) const {
    if (ownOnly) return YmbraObject::IsVisible(true);
    YmbraObject* parent = GetParent();
    // With ownOnly false, an item under a tracker is hidden whenever its id differs from the
    // tracker's current state under Cmp; otherwise the base check decides.
    if (parent && parent->GetType() == YMBRA_TYPE_STATE_TRACKER) {
        const YmbraStateTracker* tracker = dynamic_cast<const YmbraStateTracker*>(parent);
        if (tracker && m_stateId.Cmp(tracker->GetCurrentState().c_str()) != 0) return false;
    }
    return YmbraObject::IsVisible(false);
}

void YmbraStateItem::SetStateId(const PString& id) {
    m_stateId = id;
    SetDirty(true);
}

void YmbraStateItem::WriteXml(TiXmlElement* properties) const {
    YmbraContainer::WriteXml(properties);
    WriteTextElement(properties, u"state_id", m_stateId);
}

void YmbraStateItem::ReadXml(PXml* reader, PXmlNode properties) {
    YmbraContainer::ReadXml(reader, properties);
    m_stateId = ReadTextElement(reader, properties, u"state_id");
}
