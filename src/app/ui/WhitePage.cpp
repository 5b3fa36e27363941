/*
 * Gives dialog pages a fixed white look: a DejaVu Sans font at a given pixel size, black on white
 * colours that the looks' style sheets leave alone, a bottom bar with its layout, centring on the
 * parent, and carriage returns turned into line breaks.
 */
#include "app/ui/WhitePage.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace vidorka::WhitePage {

QFont font(int pixelSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // A pixel size sets the text height in device pixels rather than points.
    f.setPixelSize(pixelSize);
    return f;
}

void makeWhite(QWidget* page)
{
    QPalette palette = page->palette();
    for (auto role : {QPalette::Window, QPalette::Base})
        palette.setColor(role, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text})
        palette.setColor(role, Qt::black);
    page->setPalette(palette);
    page->setAutoFillBackground(true);
    // Our looks' style sheets colour labels; the page keeps its own colours.
    page->setStyleSheet(QStringLiteral("QLabel { color: black; background: transparent; }"));
}

QWidget* bottomBar(QWidget* parent, QHBoxLayout** layout)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("bottomBar"));
    bar->setBackgroundRole(QPalette::Midlight);
    bar->setAutoFillBackground(true);
    bar->setMinimumHeight(25);
    *layout = new QHBoxLayout(bar);
    (*layout)->setContentsMargins(6, 2, 6, 2);
    return bar;
}

void centreOnParent(QWidget* window)
{
    QWidget* parent = window->parentWidget();
    // A window without a parent is left where it is and keeps its own icon.
    if (!parent)
        return;
    window->setWindowIcon(parent->windowIcon());
    QRect frame = window->frameGeometry();
    frame.moveCenter(parent->frameGeometry().center());
    window->move(frame.topLeft());
}

QString lines(const QString& text)
{
    QString shown = text;
    // Each carriage return becomes a newline, so "a\r\nb" turns into "a\n\nb".
    shown.replace(u'\r', u'\n');
    return shown;
}

} // namespace vidorka::WhitePage
