#include "quorvi/ybrush.h"
