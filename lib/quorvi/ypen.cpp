#include "quorvi/ypen.h"
