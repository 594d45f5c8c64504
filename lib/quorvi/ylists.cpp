#include "quorvi/ylists.h"
