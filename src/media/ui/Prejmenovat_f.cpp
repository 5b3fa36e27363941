/*
 * The rename dialog, with one widget for each RenameOptions field and a display-only list of the
 * template placeholders. The caller fills it with setOptions, runs it, and reads the result back
 * with options(). OK goes through tryAccept, which keeps the dialog open with an error message
 * until the texts that go into names pass optionsAllowed. The dialog uses the Prompter passed to
 * the constructor for that message.
 */
#include "media/ui/Prejmenovat_f.h"

#include "core/Prompter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// The field's label text also becomes its accessible name.
QLineEdit* edit(QWidget* parent, QStringView name)
{
    auto* e = new QLineEdit(parent);
    e->setAccessibleName(name.toString());
    return e;
}

// The replacement fields show their text as their hint.
void hintFollowsText(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& text) { e->setToolTip(text); });
}

} // namespace

RenameDialog::RenameDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_prompter(prompter),
      m_byTitle(new QRadioButton(RenameTexts::ByTitle.toString(), this)),
      m_byOriginal(new QRadioButton(RenameTexts::ByOriginalTitle.toString(), this)),
      m_colon(edit(this, RenameTexts::ReplaceColon)), m_slash(edit(this, RenameTexts::ReplaceSlash)),
      m_folder(new QCheckBox(RenameTexts::RenameFolder.toString(), this)),
      m_template(edit(this, RenameTexts::Template)), m_placeholders(new QListWidget(this)),
      m_keep(edit(this, RenameTexts::Keep)), m_separator(edit(this, RenameTexts::KeepSeparator)),
      m_ok(new QPushButton(RenameTexts::Ok.toString(), this)),
      m_cancel(new QPushButton(RenameTexts::Cancel.toString(), this))
{
    setWindowTitle(RenameTexts::DialogCaption.toString());
    setModal(true);
    m_byTitle->setChecked(true);
    // All five are buttons, so the cast to QAbstractButton holds; removing '&' strips the shortcut
    // marker, so "Pře&jmenovat" would read as "Přejmenovat".
    for (QWidget* w :
         {static_cast<QWidget*>(m_byTitle), static_cast<QWidget*>(m_byOriginal),
          static_cast<QWidget*>(m_folder), static_cast<QWidget*>(m_ok), static_cast<QWidget*>(m_cancel)})
        w->setAccessibleName(static_cast<QAbstractButton*>(w)->text().remove(u'&'));
    hintFollowsText(m_colon);
    hintFollowsText(m_slash);
    // The separator is limited to two characters.
    m_separator->setMaxLength(2);
    for (QStringView p : RenamePlaceholders)
        m_placeholders->addItem(p.toString());
    // The placeholder list cannot take selection or focus, so it only shows the names to type.
    m_placeholders->setSelectionMode(QAbstractItemView::NoSelection);
    m_placeholders->setFocusPolicy(Qt::NoFocus);
    m_placeholders->setAccessibleName(RenameTexts::Template.toString());
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &RenameDialog::tryAccept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(m_byTitle);
    form->addRow(m_byOriginal);
    form->addRow(RenameTexts::ReplaceColon.toString(), m_colon);
    form->addRow(RenameTexts::ReplaceSlash.toString(), m_slash);
    form->addRow(m_folder);
    form->addRow(RenameTexts::Template.toString(), m_template);
    form->addRow(RenameTexts::Keep.toString(), m_keep);
    form->addRow(RenameTexts::KeepSeparator.toString(), m_separator);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_placeholders);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

void RenameDialog::setOptions(const RenameOptions& options)
{
    (options.byColumn == 1 ? m_byOriginal : m_byTitle)->setChecked(true);
    m_colon->setText(options.colon);
    m_slash->setText(options.slash);
    m_folder->setChecked(options.renameFolder);
    m_template->setText(options.templateText);
    m_keep->setText(options.keep);
    // The separator is always reset to one blank, whatever options.keepSeparator holds.
    m_separator->setText(QStringLiteral(" "));
}

RenameOptions RenameDialog::options() const
{
    RenameOptions o;
    o.byColumn = m_byOriginal->isChecked() ? 1 : 0;
    o.colon = m_colon->text();
    o.slash = m_slash->text();
    o.renameFolder = m_folder->isChecked();
    o.templateText = m_template->text();
    o.keep = m_keep->text();
    o.keepSeparator = m_separator->text();
    return o;
}

void RenameDialog::tryAccept()
{
    // The keep expression is not checked, so it may contain '|', as the label's example
    // "..tit|..dub" does; the colon, slash, template and separator texts are checked.
    if (!optionsAllowed(options())) {
        Question q;
        q.caption = RenameTexts::Caption.toString();
        q.text = forbiddenCharactersMessage();
        q.icon = MessageIcon::Error;
        q.buttons = ButtonSet::Ok;
        m_prompter.ask(q);
        return;
    }
    // accept is reached only when all four checked texts are free of forbidden and control
    // characters.
    accept();
}

} // namespace vidorka
