#include "quorvi/ytext.h"

// The text entries come with the grid's property classes.
void YmbraText::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void YmbraText::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
