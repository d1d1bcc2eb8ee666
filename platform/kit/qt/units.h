// What the kit's resources describe, in Qt's terms: dialog units, fonts,
// colours and icons.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kit::qt {

// Dialog units of one font: a horizontal unit is a quarter of the font's
// average character width, a vertical unit an eighth of its height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int du) const;
  int Y(int du) const;
  QRect Rect(int x, int y, int cx, int cy) const;
  int baseX() const { return baseX_; }
  int baseY() const { return baseY_; }

 private:
  int baseX_;
  int baseY_;
};

// The font a resource names; the Windows shell dialog names map to the
// system's sans-serif. points <= 0 keeps the application's size.
QFont KitFont(std::string_view name, int points, int weight = 400, bool italic = false);

// red + 256 green + 65536 blue; -1 (or any value outside 24 bits) gives an
// invalid colour, which stands for the default.
QColor KitColour(int colour);

// An icon drawn from SVG text at the given pixel sizes; a null icon when
// the text is absent or no SVG.
QIcon SvgIcon(const std::string* svg, std::initializer_list<int> sizes);

inline QString Text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string Bytes(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace kit::qt
