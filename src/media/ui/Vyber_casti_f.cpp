/*
 * Lets the user pick which piece of a film's part names gets replaced. PartChoiceDialog lists the
 * names and shows the proposal in a read-only field, where a mouse selection becomes the answer
 * text. The buttons set m_kind, the reject override turns Esc into acceptance, and answer combines
 * the kind and the text. QtPartChooser is called from the renaming thread and runs the dialog
 * through UiDispatcher::runBlocking.
 */
#include "media/ui/Vyber_casti_f.h"

#include "core/UiDispatcher.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

PartChoiceDialog::PartChoiceDialog(QWidget* parent)
    : QDialog(parent), m_names(new QListWidget(this)), m_text(new QLineEdit(this)),
      m_abort(new QPushButton(RenameTexts::Abort.toString(), this)),
      m_skip(new QPushButton(RenameTexts::Skip.toString(), this)),
      m_ok(new QPushButton(RenameTexts::Ok.toString(), this))
{
    setWindowTitle(RenameTexts::PartCaption.toString());
    setModal(true);
    auto* label = new QLabel(RenameTexts::PartLabel.toString(), this);
    m_names->setAccessibleName(RenameTexts::PartCaption.toString());
    // The list's events pass through eventFilter, which swallows the select-all shortcut.
    m_names->installEventFilter(this);
    // Read-only, so the user can select part of the proposal but not change it.
    m_text->setReadOnly(true);
    m_text->setAccessibleName(label->text());
    label->setBuddy(m_text);
    for (QPushButton* b : {m_abort, m_skip, m_ok})
        b->setAccessibleName(b->text());
    // Enter triggers "OK".
    m_ok->setDefault(true);
    // A selection made in the field is the text to replace.
    connect(m_text, &QLineEdit::selectionChanged, this, [this] {
        // Clicking into the field clears the selection and emits selectionChanged with nothing
        // selected. In that case the last non-empty selection is kept.
        if (m_text->hasSelectedText())
            m_selected = m_text->selectedText();
    });
    // Abort and Skip set the kind before closing. The answer is read from m_kind, not from the
    // dialog's result code.
    connect(m_abort, &QPushButton::clicked, this, [this] {
        m_kind = PartChoice::Abort;
        done(Rejected);
    });
    connect(m_skip, &QPushButton::clicked, this, [this] {
        m_kind = PartChoice::Skip;
        done(Rejected);
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_abort);
    buttons->addStretch();
    buttons->addWidget(m_skip);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_names);
    layout->addWidget(label);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
}

PartChoice PartChoiceDialog::choose(const QStringList& names, const QString& proposal)
{
    m_names->clear();
    m_names->addItems(names);
    m_text->setText(proposal);
    // Reset on every showing, so a selection from an earlier film does not carry over. With no
    // selection the whole proposal is the answer.
    m_selected = proposal;
    // Reset to Ok so that Esc and "OK" on this showing give the text.
    m_kind = PartChoice::Ok;
    exec();
    return answer();
}

PartChoice PartChoiceDialog::answer() const
{
    // The text goes only with Ok; Skip, for example, gives {Skip, empty}.
    return {m_kind, m_kind == PartChoice::Ok ? m_selected : QString()};
}

void PartChoiceDialog::reject()
{
    // Esc accepts, as "OK" does; only the two buttons give the other answers.
    done(m_kind == PartChoice::Ok ? Accepted : Rejected);
}

bool PartChoiceDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Ctrl+A on the list is consumed, so the list's items are never all selected at once.
    if (watched == m_names && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll))
        return true;
    return QDialog::eventFilter(watched, event);
}

PartChoice QtPartChooser::choose(const QStringList& names, const QString& proposal)
{
    PartChoice choice;
    // choice is captured by reference and read right after the call, so this relies on runBlocking
    // having run the lambda before it returns.
    m_ui.runBlocking([&] { choice = m_dialog.choose(names, proposal); });
    return choice;
}

} // namespace vidorka
