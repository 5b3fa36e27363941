#pragma once

#include "media/MediaListing.h"

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace vidorka {

class Prompter;

// "Média" (Ctrl+I): the current film's media files and the library's report on the selected one.
// UI thread.
class MediaWindow final : public QDialog
{
    Q_OBJECT

public:
    explicit MediaWindow(QWidget* parent = nullptr);

    // Media_tohoto_filmu: media of this film.
    // "Media of this film" for a files cell: nothing when the library does not answer, the message
    // "Není k dispozici žádné médium." when no file can be listed, else the window, modally.
    void Media_tohoto_filmu(const QString& files, Prompter& prompter);
    // Fills the window with the reports of the files cell; false when there are none.
    bool load(const QString& files);

    QListWidget* filesView() const { return m_files; }
    QPlainTextEdit* reportView() const { return m_report; }

private:
    void showReport(int row);

    QList<MediaReport> m_reports;
    QListWidget* m_files;
    QPlainTextEdit* m_report;
    QPushButton* m_close;
};

} // namespace vidorka
