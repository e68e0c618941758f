#pragma once
// The edition's icon "0" (resource type "ICON", an .ico file) for the window.
// Thread contract: GUI thread, after the resource table is chosen.
#include <QIcon>
#include <QImage>
#include <cstdint>
#include <span>

// The icon's largest image as our own reader decodes it; null when it refuses.
QImage IconFileImage(std::span<const uint8_t> bytes);

// The window's icon; an empty icon when the edition has none.
QIcon EditionIcon();
