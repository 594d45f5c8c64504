#include "quorvi/yboard.h"

// The "Dashboard" category of the property grid comes with the grid's property classes.
void Ymbraboard::AddProperties(wxPropertyGrid* grid) { YmbraObject::AddProperties(grid); }
void Ymbraboard::OnPropertiesChanged(wxPropertyGrid* grid) { YmbraObject::OnPropertiesChanged(grid); }
