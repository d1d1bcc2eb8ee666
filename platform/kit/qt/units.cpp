#include "platform/kit/qt/units.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <cctype>

namespace kit::qt {

namespace {

// a * b / c rounded to the nearest integer, as the window system scales
// dialog units.
int MulDiv(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics fm(font);
  // The average width is taken over the 52 letters and rounded the way
  // dialog templates expect, so that layouts match their design.
  const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseX_ = std::max(1, (letters / 26 + 1) / 2);
  baseY_ = std::max(1, fm.height());
}

int DialogUnits::X(int du) const { return MulDiv(du, baseX_, 4); }
int DialogUnits::Y(int du) const { return MulDiv(du, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int cx, int cy) const {
  const int left = X(x), top = Y(y);
  return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

QFont KitFont(std::string_view name, int points, int weight, bool italic) {
  QFont font = QGuiApplication::font();
  static constexpr std::string_view kShellNames[] = {"MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif",
                                                      "Microsoft Sans Serif"};
  const bool shell = name.empty() || std::any_of(std::begin(kShellNames), std::end(kShellNames),
                                                 [&](std::string_view s) { return SameName(s, name); });
  // The CJK family comes second so that the Chinese texts never fall back
  // to a font without those glyphs.
  QStringList families;
  families << (shell ? QStringLiteral("sans-serif") : Text(name)) << QStringLiteral("WenQuanYi Micro Hei");
  font.setFamilies(families);
  font.setStyleHint(QFont::SansSerif);
  if (points > 0) font.setPointSize(points);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight > 0 ? weight : 400, 1, 1000)));
  font.setItalic(italic);
  return font;
}

QColor KitColour(int colour) {
  if (colour < 0 || colour > 0xFFFFFF) return QColor();
  return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QIcon SvgIcon(const std::string* svg, std::initializer_list<int> sizes) {
  if (!svg || svg->empty()) return QIcon();
  QSvgRenderer renderer(QByteArray(svg->data(), static_cast<qsizetype>(svg->size())));
  if (!renderer.isValid()) return QIcon();
  QIcon icon;
  for (int size : sizes) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace kit::qt
