#include "quorvi/yrectangle.h"

// The property-grid entries come with the grid's property classes.
void YmbraRectangle::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraRectangle::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
