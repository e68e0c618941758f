// The menus' and boxes' font.
#include "platform/qt/qt_fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

bool UseJapaneseFont() {
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  QString family;
  // The order is the preference: the first listed family that is installed wins, so Noto Sans CJK
  // JP beats VL PGothic when both are there.
  for (const char* preferred : {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP", "VL PGothic", "TakaoPGothic"})
    if (japanese.contains(QString::fromLatin1(preferred))) {
      family = QString::fromLatin1(preferred);
      break;
    }
  // With Unifont as the only Japanese family, this search finds nothing either, and the default
  // font stays.
  if (family.isEmpty())
    for (const QString& f : japanese)
      if (!f.startsWith(QLatin1String("Unifont"))) {  // a bitmap face, for the title only
        family = f;
        break;
      }
  if (family.isEmpty()) return false;
  QFont font = QApplication::font();
  font.setFamilies({family});
  QApplication::setFont(font);
  return true;
}
