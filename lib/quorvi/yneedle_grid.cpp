#include "quorvi/yneedle.h"

// The needle entries come with the grid's property classes.
void YmbraNeedle::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void YmbraNeedle::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
