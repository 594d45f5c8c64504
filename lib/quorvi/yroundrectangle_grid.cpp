#include "quorvi/yroundrectangle.h"

// The property-grid entries come with the grid's property classes.
void YmbraRoundRectangle::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraRoundRectangle::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
