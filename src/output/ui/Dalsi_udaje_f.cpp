/*
 * Builds the "Další údaje" dialog: an editor for the HTML fragment next to a read-only list of the
 * placeholders it may use, with a close button that accepts the dialog. The caller fills the
 * editor with setFragment() and reads it back with fragment() once the dialog finishes; the text
 * is handled as plain text, so the HTML is kept as typed.
 */
#include "output/ui/Dalsi_udaje_f.h"

#include "output/TiskLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

Dalsi_udaje_f::Dalsi_udaje_f(QWidget* parent)
    : QDialog(parent), m_editor(new QPlainTextEdit(this)), m_placeholders(new QPlainTextEdit(this)),
      m_close(new QPushButton(QString::fromUtf16(TiskTexts::Close), this))
{
    const QString caption = QString::fromUtf16(TiskTexts::ExtraData);
    setWindowTitle(caption);
    auto* hint = new QLabel(QString::fromUtf16(TiskTexts::ExtraDataHint), this);
    hint->setAccessibleName(hint->text());
    m_editor->setAccessibleName(caption);
    // Tab moves focus out of the editor instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    m_placeholders->setReadOnly(true);
    m_placeholders->setPlainText(QString::fromUtf16(TiskTexts::ExtraDataPlaceholders));
    m_placeholders->setAccessibleName(QStringLiteral("Zástupné znaky"));
    m_placeholders->setMaximumWidth(190);
    m_close->setAccessibleName(m_close->text());
    // Not auto-default, so focus on it does not make it the dialog's default button that Enter
    // would press.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto* panes = new QHBoxLayout;
    // Stretch 1 gives the editor all spare width, while the placeholder list stays at most 190 px
    // wide.
    panes->addWidget(m_editor, 1);
    panes->addWidget(m_placeholders);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(panes);
    layout->addLayout(buttons);
    resize(560, 340);
}

void Dalsi_udaje_f::setFragment(const QString& fragment)
{
    m_editor->setPlainText(fragment);
}

QString Dalsi_udaje_f::fragment() const
{
    return m_editor->toPlainText();
}

} // namespace vidorka
