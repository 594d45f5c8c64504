#pragma once
// The value options that every dashboard subcommand working on live values accepts:
//   --text NAME=T  --number NAME=V  --user-text NAME=T  --user-number NAME=V
//       the tables behind the host value callbacks (slots 1, 2, 5 and 6); names not in a table give
//       the empty text or 0;
//   --smoothing      data smoothing switched on for the whole dashboard as the runtime does it;
//   --preview P      every object's preview percent;
//   --update         one pull of every data value (DashUpdateValues);
//   --call "DashFunction ARG..."   one call of the flat dashboard interface, printed as
//       "call NAME: RESULT"; repeatable, run in the order given.
// They take effect in this order: the tables (and smoothing), the preview, the update, the calls.
//
// The calls, with their arguments separated by blanks (a trailing TEXT is the rest of the line as it
// stands, blanks included):
//   DashHideObject | DashShowObject | DashToggleObjectVisibility | DashObjectExists |
//   DashIsStateTracker | DashCycleTrackerState  ID                               -> the number result
//   DashSetObjectValueName | DashSetObjectValueFromText | DashSetTextObjectString |
//   DashSetTrackerState  ID TEXT                                                 -> the number result
//   DashSetObjectUnitSystem | DashSetObjectValueType  ID N                       -> the number result
//   DashUpdateValues; DashSetRenderFlags N; DashSetDataSmoothing HOST UNUSED ENABLE MAXMS   -> "done"
//   DashFindObject ID                  -> the type id, or "null"
//   DashFindObjects ID VISIBLEONLY     -> the type ids in order, or "none"
//   DashHitTestObject W H X Y ID       -> 1 or 0
//   DashHitTestOne | DashIsPointCovered  W H X Y ID   (the first object with the id) -> 1 or 0
//   DashNeedleValueAtPoint W H X Y ID CLAMP          -> the value as %.17g
#include <map>
#include <string>
#include <vector>

#include "quorvi/yboard.h"

namespace qvtool {
namespace dash {

class ValueOptions {
public:
    static const char* UsageText() {
        return "[--text NAME=T] [--number NAME=V] [--user-text NAME=T] [--user-number NAME=V] [--smoothing] "
               "[--preview P] [--update] [--call \"DashFunction ARG...\"]...";
    }

    // Takes the option at argv[i] with its argument (advancing i past it). 1 when taken, 0 when it is
    // not a value option, -1 when it is one but malformed.
    int Take(int argc, char** argv, int& i);

    // Installs the tables as the dashboard's callbacks, then applies smoothing, the preview, the update
    // and the calls. 0, or the exit status after a call that could not be made.
    int Apply(Ymbraboard* board);

    // Sets an entry of the number table (slot 2).
    void SetNumber(const std::u16string& name, double value) { m_numbers[name] = value; }

private:
    static const char16_t* Text(const char16_t* name, int32_t, int32_t, void* user);
    static double Number(const char16_t* name, int32_t, int32_t, void* user);
    static const char16_t* UserText(const char16_t* name, void* user);
    static double UserNumber(const char16_t* name, void* user);
    const char16_t* Answer(const std::map<std::u16string, std::u16string>& table, const char16_t* name);

    std::map<std::u16string, std::u16string> m_texts, m_userTexts;
    std::map<std::u16string, double> m_numbers, m_userNumbers;
    bool m_smoothing = false;
    bool m_update = false;
    bool m_hasPreview = false;
    double m_preview = -1.0;
    std::vector<std::string> m_calls;
    std::u16string m_answer;  // the last text answered, alive until the dashboard has copied it
};

// Parses a whole decimal number (as strtod in the "C" locale, the whole text); false otherwise.
bool ParseNumber(const char* text, double& out);

// The number as printf's "%.17g" would print it, whatever the process locale.
std::string NumberText(double value);

}  // namespace dash
}  // namespace qvtool
