/*
 * Switches the whole application between the platform's own style and the two looks defined here,
 * each made of Fusion, a palette and a style sheet from the bundled resources. The first call to
 * applyLook records the platform style's name, so a later switch back can restore it after Fusion
 * has replaced it. paletteOf spreads eight base colours over a full QPalette and derives the 3D
 * shades from the button colour.
 */
#include "core/ui/Looks.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

static void initLookResources()
{
    Q_INIT_RESOURCE(looks);
}

namespace vidorka {

namespace {

// Base colours of one look, in the order the brace lists in applyLook give them.
struct LookColours
{
    QColor window, base, alternate, text, button, highlight, highlightedText, disabledText;
};

QPalette paletteOf(const LookColours& c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.base);
    p.setColor(QPalette::AlternateBase, c.alternate);
    p.setColor(QPalette::ToolTipBase, c.base);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.button);
    p.setColor(QPalette::ButtonText, c.text);
    // The 3D shades (frames, the wizard's bar) follow the button colour.
    p.setColor(QPalette::Light, c.button.lighter(150));
    p.setColor(QPalette::Midlight, c.button.lighter(115));
    p.setColor(QPalette::Mid, c.button.darker(150));
    p.setColor(QPalette::Dark, c.button.darker(200));
    p.setColor(QPalette::Highlight, c.highlight);
    p.setColor(QPalette::HighlightedText, c.highlightedText);
    // All three text roles share one disabled colour, so greyed-out labels, fields and buttons
    // match.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c.disabledText);
    return p;
}

// The look's style sheet; an unreadable one leaves the palette alone to carry the look.
QString styleSheetOf(const QString& name)
{
    initLookResources(); // a static library's resources need registering
    // The name is lowercased, so "Auric" reads ":/looks/auric.qss".
    QFile file(QStringLiteral(":/looks/") + name.toLower() + QStringLiteral(".qss"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Function-local static holding the platform style's name; it stays empty until applyLook first
// records it.
QString& platformStyleName()
{
    static QString name;
    return name;
}

} // namespace

bool isOwnLook(const QString& name)
{
    return name == u"Auric" || name == u"Amakrits";
}

void applyLook(const QString& name)
{
    // Recorded only once, before any switch to Fusion, so it keeps the platform's style rather
    // than Fusion.
    if (platformStyleName().isEmpty() && QApplication::style())
        platformStyleName() = QApplication::style()->name();

    if (!isOwnLook(name)) {
        if (!platformStyleName().isEmpty())
            QApplication::setStyle(platformStyleName());
        // The standard palette and an empty style sheet undo whatever an own look set.
        QApplication::setPalette(QApplication::style()->standardPalette());
        qApp->setStyleSheet(QString());
        return;
    }
    // Fusion draws with the application palette, so both own looks take their colours from it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (name == u"Auric") {
        QApplication::setPalette(
            paletteOf({QColor(0xf6, 0xef, 0xe0), QColor(0xff, 0xfb, 0xf2), QColor(0xf3, 0xe8, 0xcf),
                       QColor(0x2b, 0x21, 0x13), QColor(0xec, 0xd9, 0xa8), QColor(0xc8, 0x96, 0x1e),
                       QColor(0xff, 0xff, 0xff), QColor(0x9a, 0x8c, 0x70)}));
    } else {
        QApplication::setPalette(
            paletteOf({QColor(0x2d, 0x2d, 0x31), QColor(0x1f, 0x1f, 0x22), QColor(0x29, 0x29, 0x2d),
                       QColor(0xe6, 0xe6, 0xe6), QColor(0x3b, 0x3b, 0x40), QColor(0x4a, 0x7b, 0xd0),
                       QColor(0xff, 0xff, 0xff), QColor(0x80, 0x80, 0x86)}));
    }
    // Set after the palette; an empty string from styleSheetOf also clears a sheet left by the
    // other look.
    qApp->setStyleSheet(styleSheetOf(name));
}

void widenForLook(QWidget* window)
{
    // Each call adds another 6 px, so it must run only once per window; each check box gets 2 px
    // beyond its size hint.
    window->resize(window->width() + 6, window->height());
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        box->setMinimumWidth(box->sizeHint().width() + 2);
}

} // namespace vidorka
