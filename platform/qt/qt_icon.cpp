#include "platform/qt/qt_icon.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

#include "platform/graphics/icon_file.h"
#include "platform/system/resources.h"

namespace {

// Qt's own reader: for an icon ours refuses (say, PNG-compressed entries).
QIcon ReadWithQt(std::span<const uint8_t> bytes) {
  QIcon icon;
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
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

}  // namespace

QImage IconFileImage(std::span<const uint8_t> bytes) {
  IconImage decoded;
  if (!DecodeIconFile(bytes, &decoded)) return {};
  QImage image(decoded.width, decoded.height, QImage::Format_ARGB32);
  for (int32_t y = 0; y < decoded.height; ++y)
    std::copy_n(&decoded.argb[size_t(y) * size_t(decoded.width)], decoded.width,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  return image;
}

QIcon EditionIcon() {
  const auto bytes = FindResource("0", "ICON");
  if (!bytes) return {};
  // Our own reader first: Qt's loads every image-format plugin on first use.
  const QImage image = IconFileImage(*bytes);
  if (!image.isNull()) return QIcon(QPixmap::fromImage(image));
  return ReadWithQt(*bytes);
}
