/*
 * Puts the state tracker's default and current state and the state item's id into the property
 * grid as editable choices, and reads them back after an edit. Each class's two methods must use
 * the same property names, and each hands the grid to its base class first.
 */
#include "quorvi/ystatetracker.h"

#include "quorvi/ymbraproperties.h"

namespace {

// The state ids offered; any other text may be typed.
const char16_t* const kStates[] = {u"Depressed", u"NotDepressed"};

// Built once on the first call and shared by all three fields. The 2 is the length of kStates, so
// the two must change together.
const wxPGChoices& StateChoices() {
    static const wxPGChoices choices = YGridValueChoices(kStates, 2);
    return choices;
}

}  // namespace

void YmbraStateTracker::AddProperties(wxPropertyGrid* grid) {
    YmbraObject::AddProperties(grid);
    YGridAppendCategory(grid, u"State Tracker");
    YGridAppendEditEnum(grid, "StateTracker_DefaultState", u"Default State", StateChoices(), m_defaultState);
    YGridAppendEditEnum(grid, "StateTracker_CurrentState", u"Current State", StateChoices(), m_currentState);
}

// The current state is taken as typed, whether or not an item has it.
void YmbraStateTracker::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
    m_defaultState = YGridChoiceText(grid, "StateTracker_DefaultState", m_defaultState);
    m_currentState = YGridChoiceText(grid, "StateTracker_CurrentState", m_currentState);
}

void YmbraStateItem::AddProperties(wxPropertyGrid* grid) {
    YmbraContainer::AddProperties(grid);
    YGridAppendCategory(grid, u"State Item");
    YGridAppendEditEnum(grid, "StateItem_StateId", u"State Id", StateChoices(), m_stateId);
}

void YmbraStateItem::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraContainer::OnPropertiesChanged(grid);
    m_stateId = YGridChoiceText(grid, "StateItem_StateId", m_stateId);
}
