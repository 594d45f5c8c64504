#include "quorvi/yellipse.h"

// The property-grid entries come with the grid's property classes.
void YmbraEllipse::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraEllipse::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
