// (implementation follows)
#include "base/parray.h"
