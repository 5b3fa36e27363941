#pragma once

#include "core/Prompter.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;

namespace vidorka {

// The program's own modal message dialog: caption, icon, text and a row of the caller's
// buttons; exec() returns the index of the pressed button. UI thread only.
class MessageDialog final : public QDialog
{
    Q_OBJECT

public:
    // Long texts wrap at this width (pixels of the text label).
    static constexpr int MaxTextWidth = 560;

    MessageDialog(QWidget* parent, const QString& caption, const QString& text, int cancelIndex,
                  const QStringList& buttonCaptions, MessageIcon kind);

    int cancelIndex() const { return m_cancelIndex; }
    QLabel* iconLabel() const { return m_icon; }
    QLabel* textLabel() const { return m_text; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }

public slots:
    void reject() override;

private:
    void layOut();

    int m_cancelIndex;
    QLabel* m_icon;
    QLabel* m_text;
    QList<QPushButton*> m_buttons;
};

// Zobrazit_zpravu: show a message.
// Shows the message dialog modally, centred on parent; returns the index of the pressed button,
// or cancelIndex when the dialog is closed in any other way.
int Zobrazit_zpravu(QWidget* parent, const QString& caption, const QString& text, int cancelIndex,
                    const QStringList& buttonCaptions, MessageIcon kind);

} // namespace vidorka
