/*
 * Makes one dashboard object interactive from its section of the screen's INI document. Load keeps
 * the set, settings, section and screen, then reads ObjectId, ObjectType and HotKey. Pointer and
 * hot key events change tracker states or start action runs, and the action keys are reread on
 * every run. Execute wraps ExecuteAction with a per-object re-entry flag and with depth and step
 * counters held by the SkinSet and shared by every object in a run. ExecuteMultipleActions calls
 * Execute on other objects, which is how runs nest. Failures are reported to the set's error list.
 */
#include "skinrt/skinobject.h"

#include "base/pinifile.h"
#include "quorvi/ydash.h"
#include "skinrt/skinscreen.h"
#include "skinrt/skinset.h"
#include "skinrt/skinhotkey.h"

namespace {

// How much one outermost run may do in all, counting every action started and every item of every
// object list walked: lists that name objects again and again would otherwise run for ever within
// the depth cap.
constexpr int kMaxActionSteps = 200000;

struct ValueTypeLabel {
    const char16_t* label;
    int code;
};
// Maps an ActionValue label, matched whole and ignoring case, to the code handed to
// DashSetObjectValueType. No label maps to 0, which ExecuteAction uses as "not found".
const ValueTypeLabel kValueTypes[] = {
    {u"Name (String)", 1},
    {u"Unit (String)", 2},
    {u"Value (String)", 3},
    {u"Value (Number)", 4},
    {u"Value Min (Number)", 5},
    {u"Value Max (Number)", 6},
    {u"Value Average (Number)", 7},
    {u"Unit/Format Setting (String)", 10},
    {u"User-Defined Value (Number)", 11},
    {u"User-Defined Value (String)", 12},
};

// Whole-text comparison ignoring case; a missing key reads as empty text and so matches none of
// the names used here.
bool Is(const PString& text, const char16_t* name) { return text.CmpNoCase(name) == 0; }

}  // namespace

SkinObject::SkinObject() = default;

SkinObject::~SkinObject() = default;

// Only drops the pointers without freeing them; the object never releases the set, screen or
// settings.
void SkinObject::Reset() {
    m_skinSet = nullptr;
    m_screen = nullptr;
    m_settings = nullptr;
    m_sectionName.Clear();
    m_objectId.Clear();
    m_type = SKIN_OBJECT_UNKNOWN;
    m_hotKey = 0;
    m_executing = false;
}

PString SkinObject::GetKey(const char16_t* key) const {
    // Without settings every key reads as empty text.
    if (!m_settings) return PString();
    return m_settings->GetString(key, m_sectionName.c_str());
}

PString SkinObject::ScreenId() const { return m_screen ? m_screen->GetScreenId() : PString(); }

void SkinObject::Error(const PString& message) {
    if (m_skinSet) m_skinSet->AddError(message);
}

static Ymbraboard* BoardOf(SkinScreen* screen) { return screen ? screen->GetDashboard() : nullptr; }

bool SkinObject::Load(SkinSet* skinSet, PIniFile* settings, const PString& sectionName, SkinScreen* screen) {
    // Reset first, so a reused object keeps no hot key, type or executing flag from an earlier
    // load.
    Reset();
    m_skinSet = skinSet;
    m_settings = settings;
    m_sectionName = sectionName;
    m_screen = screen;

    // The three-argument GetString fills m_objectId and reports whether the key exists; a missing
    // ObjectId is the only false return.
    if (!m_settings || !m_settings->GetString(u"ObjectId", m_objectId, m_sectionName.c_str())) {
        Error(PString::Format(u"%s not specified in section: %s.\nScreen: %s", u"ObjectId", m_sectionName,
                              ScreenId()));
        return false;
    }
    const PString type = GetKey(u"ObjectType");
    // An unknown type is reported but the load still succeeds; an UNKNOWN object then reacts to no
    // event, since every handler below checks for a specific type.
    if (Is(type, u"None"))
        m_type = SKIN_OBJECT_NONE;
    else if (Is(type, u"Button"))
        m_type = SKIN_OBJECT_BUTTON;
    else if (Is(type, u"Slider"))
        m_type = SKIN_OBJECT_SLIDER;
    else {
        m_type = SKIN_OBJECT_UNKNOWN;
        Error(PString::Format(u"Unknown object type.\nScreen: %s Object: %s", ScreenId(), m_objectId));
    }
    // NONE objects skip the dashboard check; for the others a missing dashboard object is reported
    // but the object is kept.
    if (m_type != SKIN_OBJECT_NONE && !DashObjectExists(BoardOf(m_screen), m_objectId))
        Error(PString::Format(u"Object does not exist in dashboard.\nScreen: %s Object: %s", ScreenId(), m_objectId));
    LoadHotKey();
    return true;
}

// Unparsable or empty text gives 0, meaning no hot key.
void SkinObject::LoadHotKey() { m_hotKey = ParseHotKey(GetKey(u"HotKey")); }

bool SkinObject::GetRefreshPidList() const {
    return m_settings && m_settings->GetBool(u"RefreshPidList", m_sectionName.c_str());
}

bool SkinObject::HitTest(int width, int height, int x, int y) {
    return DashHitTestObject(BoardOf(m_screen), width, height, x, y, m_objectId) != 0;
}

void SkinObject::OnPress() {
    if (m_type != SKIN_OBJECT_BUTTON && m_type != SKIN_OBJECT_SLIDER) return;
    Ymbraboard* board = BoardOf(m_screen);
    // Objects that are not state trackers ignore the press without any message.
    if (!DashIsStateTracker(board, m_objectId)) return;
    if (!DashSetTrackerState(board, m_objectId, u"Depressed"))
        Error(PString::Format(u"Failed to set object state to depressed.\nScreen: %s Object: %s", ScreenId(),
                              m_objectId));
}

void SkinObject::OnRelease() {
    if (m_type != SKIN_OBJECT_BUTTON && m_type != SKIN_OBJECT_SLIDER) return;
    Ymbraboard* board = BoardOf(m_screen);
    if (!DashIsStateTracker(board, m_objectId)) return;
    if (!DashSetTrackerState(board, m_objectId, u"NotDepressed"))
        Error(PString::Format(u"Failed to set object state to not depressed.\nScreen: %s Object: %s", ScreenId(),
                              m_objectId));
}

void SkinObject::OnClick() {
    if (m_type == SKIN_OBJECT_BUTTON) Execute();
}

void SkinObject::OnDrag(int x, int y, int, int, int width, int height) {
    if (m_type != SKIN_OBJECT_SLIDER) return;
    // Keys are reread on every drag, so edits to the section apply at once.
    const PString needle = GetKey(u"NeedleId");
    const PString mapping = GetKey(u"MappingType");
    const PString target = GetKey(u"MappingTarget");
    if (Is(mapping, u"InternalVariable")) {
        const double v = DashNeedleValueAtPoint(BoardOf(m_screen), width, height, x, y, needle, true);
        if (m_skinSet) m_skinSet->GetValueStore().SetValue(target.c_str(), v);
    } else if (Is(mapping, u"UserDefinedValueNumber")) {
        const double v = DashNeedleValueAtPoint(BoardOf(m_screen), width, height, x, y, needle, true);
        if (m_skinSet) {
            m_skinSet->GetUserValues().SetNumber(target.c_str(), v);
            // RefreshValues follows the user-value write so displays that show it update; the
            // value-store branch does not call it.
            m_skinSet->RefreshValues();
        }
    } else {
        Error(PString::Format(u"Unknown mapping type.\nScreen: %s Object: %s", ScreenId(), m_objectId));
    }
    // Runs after every drag event, even after an unknown mapping; a slider without ObjectAction
    // returns true straight away in ExecuteAction.
    Execute();
}

void SkinObject::OnHotKey() {
    // Slider hot keys do nothing.
    if (m_type == SKIN_OBJECT_NONE || m_type == SKIN_OBJECT_BUTTON) Execute();
}

bool SkinObject::Execute() {
    // The flag catches an object reached again inside its own run: if A's list names B and B's
    // list names A, A's second Execute is refused here.
    if (m_executing) {
        Error(PString::Format(u"Recursive object action execution detected!\nScreen: %s Current Object: %s",
                              ScreenId(), m_objectId));
        return false;
    }
    if (!m_skinSet) return false;
    // Runs nested in other objects' runs are bounded in depth and in number; a refused run fails
    // without a message of its own (the list that asked for it reports the failure).
    int& depth = m_skinSet->ActionDepth();
    int& steps = m_skinSet->ActionSteps();
    // Depth 0 means an outermost run, so each top-level event gets a fresh step budget.
    if (depth == 0) steps = 0;
    // Both limits are checked before incrementing: runs are accepted at depths 0..63, so at most
    // 64 levels nest.
    if (depth >= SKIN_MAX_ACTION_DEPTH || steps >= kMaxActionSteps) return false;
    ++depth;
    ++steps;
    m_executing = true;
    const bool result = ExecuteAction();
    // The flag and depth are restored after the action, but steps are never decremented because
    // they count all the work of the outermost run.
    m_executing = false;
    --depth;
    return result;
}

bool SkinObject::ExecuteAction() {
    const PString action = GetKey(u"ObjectAction");
    const PString target = GetKey(u"ActionTarget");
    const PString value = GetKey(u"ActionValue");
    const PString screenId = ScreenId();
    Ymbraboard* board = BoardOf(m_screen);
    // Execute has already checked that the set is not null before calling this.
    SkinSet* set = m_skinSet;

    // A slider with no action only moves its value when dragged.
    if (m_type == SKIN_OBJECT_SLIDER && action.IsEmpty()) return true;

    // Reports the message and returns false, so each branch ends in a single return.
    auto fail = [&](const PString& message) {
        Error(message);
        return false;
    };

    if (Is(action, u"SwitchScreen")) {
        const PString transition = GetKey(u"TransitionEffect");
        bool switched;
        // The special target names are matched ignoring case; any other target is taken as a
        // screen id.
        if (Is(target, u"$SPECIAL_TARGET_NEXT_SCREEN$"))
            switched = set->SwitchToNextScreen(transition, true);
        else if (Is(target, u"$SPECIAL_TARGET_PREVIOUS_SCREEN$"))
            switched = set->SwitchToPreviousScreen(transition, true);
        else
            switched = set->SwitchToScreenById(target, transition);
        if (!switched)
            return fail(PString::Format(u"Failed to switch to screen: %s.\nScreen: %s Object: %s", target, screenId,
                                        m_objectId));
        return true;
    }
    if (Is(action, u"DismissErrorScreen")) {
        set->RemoveLastError();
        return true;
    }
    if (Is(action, u"SetState")) {
        if (!DashSetTrackerState(board, target, value))
            return fail(PString::Format(u"Failed to set object state to: %s.\nScreen: %s Object: %s Target: %s", value,
                                        screenId, m_objectId, target));
        return true;
    }
    if (Is(action, u"CycleState")) {
        if (!DashCycleTrackerState(board, target))
            return fail(PString::Format(u"Failed to cycle object state.\nScreen: %s Object: %s Target: %s", screenId,
                                        m_objectId, target));
        return true;
    }
    if (Is(action, u"SetLoggingMode")) {
        if (!Is(target, u"Monitoring") && !Is(target, u"Recording") && !Is(target, u"Playback"))
            return fail(PString::Format(u"Unknown logging mode target: %s.\nScreen: %s Object: %s Action: %s", target,
                                        screenId, m_objectId, action));
        return true;
    }
    if (Is(action, u"ResetLoggedValues") || Is(action, u"ReadCodes") || Is(action, u"ClearCodes") ||
        Is(action, u"ClearScriptPidStateDataValues") || Is(action, u"ClearPidStateDataValues") ||
        Is(action, u"SetScriptPidStateDataValue") || Is(action, u"SetPidStateDataValue"))
        return true;
    if (Is(action, u"SetTextObjectString")) {
        if (!DashSetTextObjectString(board, target, value))
            return fail(PString::Format(u"Failed to set text object string to: %s.\nScreen: %s Object: %s Target: %s",
                                        value, screenId, m_objectId, target));
        return true;
    }
    if (Is(action, u"HideObject")) {
        if (!DashHideObject(board, target))
            return fail(PString::Format(u"Failed to hide object.\nScreen: %s Object: %s Target: %s", screenId,
                                        m_objectId, target));
        return true;
    }
    if (Is(action, u"ShowObject")) {
        if (!DashShowObject(board, target))
            return fail(PString::Format(u"Failed to show object.\nScreen: %s Object: %s Target: %s", screenId,
                                        m_objectId, target));
        return true;
    }
    if (Is(action, u"ToggleObjectVisibility")) {
        if (!DashToggleObjectVisibility(board, target))
            return fail(PString::Format(u"Failed to toggle object visibility.\nScreen: %s Object: %s Target: %s",
                                        screenId, m_objectId, target));
        return true;
    }
    if (Is(action, u"SetObjectPid")) {
        if (!DashSetObjectValueName(board, target, value))
            return fail(PString::Format(u"Failed to set object PID to: %s.\nScreen: %s Object: %s Target: %s", value,
                                        screenId, m_objectId, target));
        return true;
    }
    if (Is(action, u"SetObjectPidValue")) {
        if (!DashSetObjectValueFromText(board, target, value))
            return fail(PString::Format(u"Failed to set object PID value to: %s.\nScreen: %s Object: %s Target: %s",
                                        value, screenId, m_objectId, target));
        return true;
    }
    if (Is(action, u"SetObjectPidValueType")) {
        int code = 0;
        // The loop goes on after a match, but the labels are distinct, so at most one sets code.
        for (const ValueTypeLabel& label : kValueTypes)
            if (Is(value, label.label)) code = label.code;
        if (!code)
            return fail(PString::Format(u"Unknown value type: %s.\nScreen: %s Object: %s Target: %s", value, screenId,
                                        m_objectId, target));
        if (!DashSetObjectValueType(board, target, code))
            return fail(PString::Format(
                u"Failed to set object PID value type to: %s.\nScreen: %s Object: %s Target: %s", value, screenId,
                m_objectId, target));
        return true;
    }
    if (Is(action, u"SetObjectPidUnits")) {
        int units = 0;
        // English gives 2 and Metric gives 1; 0 marks an unknown value.
        if (Is(value, u"English"))
            units = 2;
        else if (Is(value, u"Metric"))
            units = 1;
        if (!units)
            return fail(PString::Format(u"Unknown unit type: %s.\nScreen: %s Object: %s Target: %s", value, screenId,
                                        m_objectId, target));
        if (!DashSetObjectUnitSystem(board, target, units))
            return fail(PString::Format(u"Failed to set object PID units to: %s.\nScreen: %s Object: %s Target: %s",
                                        value, screenId, m_objectId, target));
        return true;
    }
    if (Is(action, u"ExecuteMultipleObjectActions")) return ExecuteMultipleActions();
    if (Is(action, u"SetUserDefinedValueNumber") || Is(action, u"SetUserDefinedValueString")) {
        // An empty target is rejected for both kinds; the message shows the value.
        if (target.IsEmpty())
            return fail(PString::Format(u"Empty action target: %s.\nScreen: %s Object: %s", value, screenId,
                                        m_objectId));
        if (Is(action, u"SetUserDefinedValueNumber"))
            set->GetUserValues().SetNumber(target.c_str(), value.ToDouble());
        else
            set->GetUserValues().SetString(target.c_str(), value.c_str());
        // Called after either write so displays that show user values update.
        set->RefreshValues();
        return true;
    }
    // Also reached by an empty ObjectAction on any type other than a slider.
    return fail(
        PString::Format(u"Unknown object action.\nScreen: %s Object: %s Action: %s", screenId, m_objectId, action));
}

bool SkinObject::ExecuteMultipleActions() {
    // Here ActionTarget names a screen, not an object; empty means the object's own screen.
    const PString target = GetKey(u"ActionTarget");
    const PString list = GetKey(u"ActionValue");
    const PString screenId = ScreenId();

    // Items: the texts between commas, empty ones dropped, not trimmed.
    bool anyItem = false;
    // Stops at the first non-comma character; ",,," counts as empty. Spaces count as content, so
    // "A, B" yields the item " B".
    for (int i = 0; i < list.Length() && !anyItem; ++i) anyItem = list[i] != u',';
    if (!anyItem) {
        Error(PString::Format(u"Object id list is empty.\nScreen: %s Object: %s Target Screen: %s", screenId, m_objectId,
                              target));
        return false;
    }
    SkinScreen* targetScreen = target.IsEmpty() ? m_screen : m_skinSet->FindScreen(target);
    if (!targetScreen) {
        Error(PString::Format(
            u"Failed to find target screen to execute object actions.\nScreen: %s Object: %s Target Screen: %s",
            screenId, m_objectId, target));
        return false;
    }
    bool result = true;
    // The same counter Execute increments, so an item that runs costs two steps: one here and one
    // in the nested Execute.
    int& steps = m_skinSet->ActionSteps();
    int start = 0;
    // i runs to Length() inclusive so the last item is closed without a trailing comma. Trace
    // "A,,B": i=1 gives "A", i=2 gives an empty item that is skipped, and i=4 gives "B".
    for (int i = 0; i <= list.Length(); ++i) {
        if (i < list.Length() && list[i] != u',') continue;
        const int itemStart = start;
        start = i + 1;
        // Empty items are skipped before the step count, so they cost nothing.
        if (i == itemStart) continue;
        const PString item = list.Mid(itemStart, i - itemStart);
        // A crafted list that names objects over and over ends when the run's work is used up.
        if (++steps > kMaxActionSteps) {
            Error(PString::Format(u"Failed to execute object action as part of multiple object action list.\n"
                                  u"Screen: %s Object: %s Target Screen: %s Target Object: %s",
                                  screenId, m_objectId, target, item));
            return false;
        }
        // Items are looked up as exact text on the target screen, not necessarily the object's own
        // screen.
        SkinObject* object = targetScreen->FindObject(item);
        if (!object) {
            // Once the error list is full, failures are no longer reported but still set result to
            // false.
            if (!m_skinSet->IsErrorListFull())
                Error(PString::Format(
                    u"Target object not found.\nScreen: %s Object: %s Target Screen: %s Target Object: %s", screenId,
                    m_objectId, target, item));
            result = false;
        } else if (object == this) {
            if (!m_skinSet->IsErrorListFull())
                Error(PString::Format(u"Cannot execute self as part of multiple object action list.\nScreen: %s "
                                      u"Object: %s Target Screen: %s Object Id List: %s",
                                      screenId, m_objectId, target, list));
            result = false;
        } else if (!object->Execute()) {
            if (!m_skinSet->IsErrorListFull())
                Error(PString::Format(u"Failed to execute object action as part of multiple object action list.\n"
                                      u"Screen: %s Object: %s Target Screen: %s Target Object: %s",
                                      screenId, m_objectId, target, item));
            result = false;
        }
    }
    return result;
}
