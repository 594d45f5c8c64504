#include "quorvi/yline.h"

// The line entries come with the grid's property classes.
void YmbraLine::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void YmbraLine::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
