#pragma once

class QFont;
class QHBoxLayout;
class QString;
class QStringView;
class QWidget;

namespace vidorka {

// What the wizard and the About box share: white pages with dark text whatever the look, a bottom
// bar in the look's light 3D colour, the program's Tahoma stand-in. UI thread.
namespace WhitePage {

// DejaVu Sans (our stand-in for Tahoma) at a pixel size.
QFont font(int pixelSize);
// White background and black text for the widget and its children, also under a dark look.
void makeWhite(QWidget* page);
// The bar at the bottom, at least 25 px high; buttons go into its layout.
QWidget* bottomBar(QWidget* parent, QHBoxLayout** layout);
// A window centred on its parent (or left where it is without one) and bearing its icon.
void centreOnParent(QWidget* window);
// "\r" of the fixed texts as the line breaks a label shows.
QString lines(const QString& text);

} // namespace WhitePage

} // namespace vidorka
