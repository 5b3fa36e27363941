/*
 * A modal dialog that lists a film's media files and shows the library's report on the selected
 * one. load fills m_reports from mediaReports and adds one list item per report in the same order,
 * so a list row indexes m_reports directly. Changing the current row calls showReport, which puts
 * that report into the read-only text view. Media_tohoto_filmu checks the library, loads, and then
 * either shows a message or runs the dialog.
 */
#include "media/ui/Media_f.h"

#include "core/Prompter.h"
#include "media/MediaInfoFile.h"
#include "media/MediaListing.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vidorka {

MediaWindow::MediaWindow(QWidget* parent)
    : QDialog(parent), m_files(new QListWidget(this)), m_report(new QPlainTextEdit(this)),
      m_close(new QPushButton(MediaTexts::Close.toString(), this))
{
    setWindowTitle(MediaTexts::Caption.toString());
    setModal(true);
    m_files->setAccessibleName(MediaTexts::Caption.toString());
    m_report->setReadOnly(true);
    m_report->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-width font without wrapping keeps the report's columns aligned; the always-on scroll
    // bars reach long lines.
    m_report->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_report->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_report->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_report->setAccessibleName(MediaTexts::Caption.toString());
    m_close->setAccessibleName(m_close->text());
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // Also Home and End, which the list handles itself.
    connect(m_files, &QListWidget::currentRowChanged, this, &MediaWindow::showReport);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_files, 1);
    layout->addWidget(m_report, 4);
    layout->addLayout(buttons);
    resize(760, 560);
}

bool MediaWindow::load(const QString& files)
{
    m_files->clear();
    m_report->clear();
    m_reports = mediaReports(files);
    for (const MediaReport& r : m_reports)
        m_files->addItem(r.path);
    if (m_reports.isEmpty())
        return false;
    // Selecting row 0 emits currentRowChanged, which fills the report view with the first file's
    // report.
    m_files->setCurrentRow(0);
    return true;
}

void MediaWindow::Media_tohoto_filmu(const QString& files, Prompter& prompter)
{
    // Without the library the call returns with no message at all.
    if (!mediaLibraryAvailable())
        return;
    if (!load(files)) {
        Question q;
        q.caption = MediaTexts::Caption.toString();
        q.text = MediaTexts::NoMedia.toString();
        q.icon = MessageIcon::Information;
        q.buttons = ButtonSet::Ok;
        prompter.ask(q);
        return;
    }
    m_files->setFocus();
    exec();
}

void MediaWindow::showReport(int row)
{
    // The range check covers row -1, which the list reports when it is empty.
    m_report->setPlainText(row >= 0 && row < m_reports.size() ? m_reports.at(row).report : QString());
}

} // namespace vidorka
