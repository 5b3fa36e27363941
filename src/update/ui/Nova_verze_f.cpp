/*
 * Builds the modal new-version dialog entirely in its constructor. A heading, the version line
 * with its date, the news, a note about the web version, a link and a centred OK button are
 * stacked in one vertical layout. Each label gets its text as its accessible name, and the getters
 * expose the version, news, link and OK widgets to callers.
 */
#include "update/ui/Nova_verze_f.h"

#include "update/UpdateTexts.h"
#include "update/Versions.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vidorka::update {

Nova_verze_f::Nova_verze_f(const QString& version, const QString& news, const QString& webName,
                           const QString& webAddress, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Texts::NewVersionTitle.toString());
    setModal(true);

    auto* heading = new QLabel(Texts::NewVersionHeading.toString(), this);
    QFont headingFont = heading->font();
    // The heading is scaled from the label's own font, to 1.6 times its point size, and made bold.
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAccessibleName(heading->text());

    m_version = new QLabel(Texts::NewVersionLine.toString() + Verze_s_datem(version), this);
    m_version->setAccessibleName(m_version->text());

    // The news is plain text from our own resource; shown as such.
    m_news = new QLabel(Texts::NewVersionNews.toString() + u'\n' + news, this);
    // Plain text keeps any "<" or "&" in the news from being read as markup.
    m_news->setTextFormat(Qt::PlainText);
    m_news->setWordWrap(true);
    m_news->setAccessibleName(m_news->text());

    auto* web = new QLabel(Texts::NewVersionWeb.toString(), this);
    web->setAccessibleName(web->text());

    const QString visit = Texts::NewVersionVisit.toString() + webName;
    m_link = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(webAddress.toHtmlEscaped(), visit.toHtmlEscaped()), this);
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Qt's own link opening is off; linkActivated opens the address instead, parsed in strict
    // mode.
    m_link->setOpenExternalLinks(false);
    m_link->setAccessibleName(visit);
    connect(m_link, &QLabel::linkActivated, this,
            [](const QString& address) { QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode)); });

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // Default and auto-default make Enter press OK, which accepts the dialog.
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_ok->setAccessibleName(m_ok->text());
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_version);
    layout->addWidget(m_news);
    layout->addSpacing(8);
    layout->addWidget(web);
    layout->addWidget(m_link);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The fixed size constraint sizes the dialog to its contents and keeps it from being resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_ok->setFocus();
}

} // namespace vidorka::update
