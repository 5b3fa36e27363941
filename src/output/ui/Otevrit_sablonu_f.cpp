/*
 * A modal window that lists the saved templates beside a read-only preview, as a thin widget layer
 * over TemplateChoice, which holds the names and the selection. Each showing re-reads the names
 * from the data folder and refills the list. Moving the list's row updates the choice and then the
 * preview. Opening loads the selected pair, emits templateOpened and closes. Deleting, by button
 * or by the Delete key, rebuilds the list from the names that remain.
 */
#include "output/ui/Otevrit_sablonu_f.h"

#include "output/ui/EditorConversion.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vidorka {

Otevrit_sablonu_f::Otevrit_sablonu_f(const QString& dataDir, QString& sablona, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent), m_choice(dataDir), m_sablona(sablona), m_prompter(prompter),
      m_list(new QListWidget(this)), m_preview(new QTextEdit(this)),
      m_delete(new QPushButton(QString::fromUtf16(TemplateWindowTexts::Delete), this)),
      m_open(new QPushButton(QString::fromUtf16(TemplateWindowTexts::Open), this))
{
    const QString caption = QString::fromUtf16(TemplateWindowTexts::OpenCaption);
    setWindowTitle(caption);
    setModal(true);
    m_list->setAccessibleName(caption);
    m_preview->setReadOnly(true);
    m_preview->setAccessibleName(QStringLiteral("Náhled šablony"));
    m_delete->setAccessibleName(m_delete->text());
    m_delete->setAutoDefault(false);
    m_open->setDefault(true);
    // Lets eventFilter catch the Delete key while the list has focus.
    m_list->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_delete);
    buttons->addWidget(m_open);
    auto* panes = new QHBoxLayout;
    // The list and the preview share the width 1 : 2.
    panes->addWidget(m_list, 1);
    panes->addWidget(m_preview, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);
    resize(620, 360);

    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // select ignores -1 and any other out-of-range row, so the previous choice is kept.
        m_choice.select(row);
        showCurrent();
    });
    // Double-click or Enter on an item opens it, just like the button.
    connect(m_list, &QListWidget::itemActivated, this, [this] { openSelected(); });
    connect(m_open, &QPushButton::clicked, this, &Otevrit_sablonu_f::openSelected);
    connect(m_delete, &QPushButton::clicked, this, &Otevrit_sablonu_f::deleteSelected);
}

void Otevrit_sablonu_f::showEvent(QShowEvent* event)
{
    // refresh resets the selection to the first name, so every showing starts at the top of the
    // list.
    m_choice.refresh();
    fill();
    QDialog::showEvent(event);
}

bool Otevrit_sablonu_f::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteSelected();
        // The key is consumed so the list does not handle it as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Otevrit_sablonu_f::fill()
{
    {
        // Signals are blocked so clearing and refilling do not push short-lived rows into select;
        // the preview is shown once below instead.
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(m_choice.names());
        // current() is -1 when there are no names, which leaves no row selected.
        m_list->setCurrentRow(m_choice.current());
    }
    const bool any = m_choice.hasNames();
    m_list->setEnabled(any);
    m_delete->setEnabled(any);
    m_preview->setEnabled(any);
    // With no names the caption reads Zavřít, and openSelected then only closes the window.
    m_open->setText(m_choice.secondButtonCaption());
    m_open->setAccessibleName(m_open->text());
    showCurrent();
    if (any)
        m_list->setFocus();
}

void Otevrit_sablonu_f::showCurrent()
{
    setEditorDocument(*m_preview->document(), m_choice.preview());
}

void Otevrit_sablonu_f::openSelected()
{
    // An empty list means the button reads Zavřít, so it just closes the window.
    if (!m_choice.hasNames()) {
        accept();
        return;
    }
    // If the files cannot be read, nothing is returned: the window stays open and sablona is
    // unchanged.
    if (const std::optional<TemplatePair> pair = m_choice.open(m_sablona)) {
        emit templateOpened(*pair);
        accept();
    }
}

void Otevrit_sablonu_f::deleteSelected()
{
    // If the user declines or the deletion fails, the list stays as it is. Otherwise it is rebuilt
    // from the names the choice still holds, without reading the folder again.
    if (m_choice.deleteCurrent(m_prompter))
        fill();
}

} // namespace vidorka
