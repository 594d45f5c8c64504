#include "quorvi/yobject.h"

// The "Object" category of the property grid comes with the grid's property classes.
void YmbraObject::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraObject::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
