#include "platform/qt/qt_icon.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

#include "platform/resources.h"

QIcon EditionIcon() {
  QIcon icon;
  const auto bytes = FindResource("0", "ICON");
  if (!bytes) return icon;
  QByteArray data(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  // An .ico file holds one image per size; the window manager picks one.
  for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}
