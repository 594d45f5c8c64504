#include "quorvi/ycontainer.h"
#include "quorvi/ytranslate.h"

// The container entries of the property grid come with the grid's property classes.
void YmbraContainer::AddProperties(wxPropertyGrid* grid) {
    AddContainerProperties(grid, YTr(u"Container"));
}

void YmbraContainer::AddContainerProperties(wxPropertyGrid* grid, const PString& /*label*/) {
    YmbraObject::AddProperties(grid);
}

void YmbraContainer::OnPropertiesChanged(wxPropertyGrid* grid) {
    YmbraObject::OnPropertiesChanged(grid);
}
