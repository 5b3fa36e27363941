#pragma once

#include <QPushButton>

namespace vidorka {

// A button that also reports the right mouse button pressed on it (the film and actor buttons copy
// their address then). A disabled button gets no mouse events, so it never copies. UI thread.
class WebButton final : public QPushButton
{
    Q_OBJECT

public:
    WebButton(const QString& caption, const QString& hint, QWidget* parent = nullptr);

signals:
    void rightPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace vidorka
