#pragma once

#include <QString>

class QWidget;

namespace vidorka {

// The visual looks the setting "vzhled" names: "Windows" is the platform's own style, "Auric"
// (warm gold on light) and "Amakrits" (dark) are our own, each a palette and a style sheet. Applied to the
// whole application on the UI thread.
bool isOwnLook(const QString& name);
void applyLook(const QString& name);

// Windows are 6 px wider (check boxes 2 px) while one of our looks is active: its frames and check
// marks take more room. Called once when a window is first shown.
void widenForLook(QWidget* window);

} // namespace vidorka
