#include "platform/uihooks.h"

PUiHooks::~PUiHooks() = default;

bool PUiHooks::AskPassword(const PString&, const PString&, PString& answer) {
    answer.Clear();
    return false;
}

void PUiHooks::ShowMessage(const PString&, const PString&, PMessageIcon) {}

void PUiHooks::BeginBusyCursor() {}

void PUiHooks::EndBusyCursor() {}

namespace {
PUiHooks g_silent_hooks;
PUiHooks* g_hooks = nullptr;
}  // namespace

PUiHooks& PGetUiHooks() { return g_hooks ? *g_hooks : g_silent_hooks; }

PUiHooks* PSetUiHooks(PUiHooks* hooks) {
    PUiHooks* previous = g_hooks;
    g_hooks = hooks;
    return previous;
}
