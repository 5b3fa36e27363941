/*
 * A modal prompt that saves the editors' current template pair under a typed name. Each showing
 * refills the field from sablona and selects it; every edit re-checks the name so OK is enabled
 * only for accepted names. The templates callback runs only when OK is pressed, so what gets saved
 * is whatever the editors hold at that moment. OK closes the window only when
 * nameWindowClosesAfter approves the save result.
 */
#include "output/ui/Nazev_sablony_f.h"

#include "output/ui/TemplateChoice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

Nazev_sablony_f::Nazev_sablony_f(const QString& dataDir, QString& sablona, Prompter& prompter,
                                 std::function<TemplatePair()> templates, QWidget* parent)
    : QDialog(parent), m_dataDir(dataDir), m_sablona(sablona), m_prompter(prompter),
      m_templates(std::move(templates)), m_name(new QLineEdit(this)),
      m_cancel(new QPushButton(QString::fromUtf16(TemplateWindowTexts::Cancel), this)),
      m_ok(new QPushButton(QString::fromUtf16(TemplateWindowTexts::Ok), this))
{
    const QString caption = QString::fromUtf16(TemplateWindowTexts::NameCaption);
    setWindowTitle(caption);
    setModal(true);
    m_name->setAccessibleName(caption);
    m_cancel->setAccessibleName(m_cancel->text());
    m_ok->setAccessibleName(m_ok->text());
    // The Cancel button never becomes the default when it takes focus, so Enter in the name field
    // always goes to OK.
    m_cancel->setAutoDefault(false);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    // Fixed width of 320 px; the height comes from what the layout needs.
    resize(320, sizeHint().height());

    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& name) { m_ok->setEnabled(templateNameAccepted(name)); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &Nazev_sablony_f::save);
}

void Nazev_sablony_f::showEvent(QShowEvent* event)
{
    // Refilled on every showing, so an edit abandoned last time is discarded and the field starts
    // from the current sablona, which the open window can change too.
    m_name->setText(m_sablona);
    m_ok->setEnabled(templateNameAccepted(m_sablona));
    m_name->selectAll();
    m_name->setFocus();
    QDialog::showEvent(event);
}

void Nazev_sablony_f::save()
{
    const QString name = m_name->text();
    // Checked again here so a rejected name is never passed to saveTemplateAs, however save was
    // reached.
    if (!templateNameAccepted(name))
        return;
    // After a declined overwrite or a failed write the window stays open, so another name can be
    // tried.
    if (nameWindowClosesAfter(saveTemplateAs(m_dataDir, name, m_templates(), m_prompter, m_sablona)))
        accept();
}

} // namespace vidorka
