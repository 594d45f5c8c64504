#include "pointpicking.h"

bool PickPointOnEditorCanvas(PGPoint&) { return false; }

YmbraObject* EditorSelectedObject() { return nullptr; }
