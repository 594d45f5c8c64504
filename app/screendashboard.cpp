#include "screendashboard.h"

#include "quorvi/yboard.h"
#include "quorvi/ydash.h"
#include "skinrt/skinscreen.h"

bool ReadScreenDashboard(SkinScreen* screen, PFile* file) {
    Ymbraboard* target = screen ? screen->GetDashboard() : nullptr;
    if (!target || !file) return false;
    Ymbraboard fresh;
    if (!DashLoadInto(&fresh, file)) return false;

    // The host settings are not part of the document: they come from the screen's loading.
    fresh.SetRenderFlags(target->GetRenderFlags());
    for (int32_t i = 0; i < YMBRA_CALLBACK_COUNT; ++i)
        fresh.SetCallback(i, target->GetCallback(i), target->GetCallbackUserData(i));

    // The screen keeps its dashboard object (other code holds it) and takes the fresh contents.
    *target = fresh;
    DashSetDataSmoothing(target, true, 500, true, 500);
    return true;
}
