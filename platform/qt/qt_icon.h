#pragma once
// The edition's icon "0" (resource type "ICON", an .ico file) as Qt decodes
// it. Thread contract: GUI thread, after the resource table is chosen.
#include <QIcon>

// Every image the icon holds; an empty icon when there is none.
QIcon EditionIcon();
