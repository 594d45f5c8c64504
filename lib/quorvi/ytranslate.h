#pragma once
// The toolkit's translation lookup for the object model's user-visible texts. No catalogue is loaded,
// so texts come back as written.
#include "base/pstring.h"

PString YTr(const char16_t* text);
