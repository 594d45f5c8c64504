#include "quorvi/ypicture.h"

// The property-grid entries come with the grid's property classes.
void YmbraPicture::AddProperties(wxPropertyGrid* /*grid*/) {}
void YmbraPicture::OnPropertiesChanged(wxPropertyGrid* /*grid*/) {}
