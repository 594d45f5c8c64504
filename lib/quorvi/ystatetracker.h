#pragma once
// State trackers show exactly one of their state items: the first whose state id matches the
// tracker's current state. The current state is set by name or stepped to the next item through the
// flat dashboard interface, by the layout editor's preview and in the property grid; a dashboard read
// from a file starts in each tracker's default state. State items are containers holding the drawing
// of one state (for instance the pressed and the released look of a button).
//
// A tracker looks only at its state-item children; any other child a file may give it is never
// drawn, never a state and never counted.
#include <cstdint>

#include "quorvi/ycontainer.h"
#include "quorvi/yobject.h"

class YmbraStateItem;

class YmbraStateTracker : public YmbraObject {
public:
    // Empty default and current state.
    YmbraStateTracker();
    YmbraStateTracker(const YmbraStateTracker& other);
    YmbraStateTracker& operator=(const YmbraStateTracker& other);
    ~YmbraStateTracker() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // State items only.
    bool CanAddChild(const YmbraObject* candidate) const override;
    // Makes the state item at the percent's share of the items current (0..100 spread evenly, 100
    // the last); the index is clamped to the items, a NaN percent changes nothing.
    void SetPreviewPercent(Ymbraboard* board, double percent) override;
    // The current item's drawing when it is visible, else nothing (and the dirty flag stays).
    void Render(YmbraRenderInfo* info) override;
    // The current item's outline when it is visible, else null.
    cairo_path_t* GetPath(YmbraRenderInfo* info) override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // "default_state".
    void WriteXml(TiXmlElement* properties) const override;
    // The current state becomes the default state read.
    void ReadXml(PXml* reader, PXmlNode properties) override;

    const PString& GetCurrentState() const { return m_currentState; }
    // Makes the state current; 1 when an item has it (letter case ignored), else 0 with the previous
    // state kept (the tracker is marked dirty all the same when the id differed).
    int32_t SetCurrentState(const PString& id);
    // The next item's state in child order, wrapping; from a state no item has, the first. 0 without
    // items.
    int32_t CycleState();
    // The state ids of the state items, in child order.
    PArrayString GetStateIds() const;
    // The first state item whose id equals the current state, letter case ignored; null when none.
    YmbraStateItem* FindCurrentItem() const;

    const PString& GetDefaultState() const { return m_defaultState; }
    // Each setter marks the tracker dirty; SetCurrentStateText stores the text without looking for
    // an item (as the property grid does).
    void SetDefaultState(const PString& state);
    void SetCurrentStateText(const PString& state);

private:
    PString m_defaultState;
    PString m_currentState;
};

class YmbraStateItem : public YmbraContainer {
public:
    // A container with the state id "MyState".
    YmbraStateItem();
    YmbraStateItem(const YmbraStateItem& other);
    YmbraStateItem& operator=(const YmbraStateItem& other);
    ~YmbraStateItem() override;

    int32_t GetType() const override;
    PString GetTypeName() const override;
    YmbraObject* Clone() const override;
    // Anything but dashboards, layers and state items.
    bool CanAddChild(const YmbraObject* candidate) const override;
    // Under a tracker: hidden unless the state id equals the tracker's current state exactly (case
    // included), then the base rule. Under any other parent: the base rule.
    bool IsVisible(bool ownOnly) const override;
    void AddProperties(wxPropertyGrid* grid) override;
    void OnPropertiesChanged(wxPropertyGrid* grid) override;
    // The container's elements, then "state_id".
    void WriteXml(TiXmlElement* properties) const override;
    void ReadXml(PXml* reader, PXmlNode properties) override;

    const PString& GetStateId() const { return m_stateId; }
    // Marks the item dirty.
    void SetStateId(const PString& id);

private:
    PString m_stateId;
};
