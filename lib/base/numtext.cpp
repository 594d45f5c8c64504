// (implementation follows)
#include "base/numtext.h"
