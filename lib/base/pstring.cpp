// (implementation follows)
#include "base/pstring.h"
