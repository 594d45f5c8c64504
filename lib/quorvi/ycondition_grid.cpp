#include "quorvi/ycondition.h"

// The condition entries come with the grid's property classes.
void YmbraCondition::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void YmbraCondition::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
