#include "quorvi/yhatch.h"
