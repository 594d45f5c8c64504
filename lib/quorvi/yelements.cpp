#include "quorvi/yelements.h"
