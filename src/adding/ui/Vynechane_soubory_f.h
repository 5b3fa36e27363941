#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace vidorka {

class SkippedFiles;

// "Vynechané soubory": the files a scan or drop left out; an ignored file's box releases it. Modal;
// UI thread.
class SkippedFilesDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit SkippedFilesDialog(QWidget* parent = nullptr);

    // Shows the list until the user closes it.
    void showFiles(SkippedFiles& skipped);

    QTableWidget* table() const { return m_table; }
    QPushButton* closeButton() const { return m_close; }

private:
    void fill();
    void toggle(int row);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTableWidget* m_table;
    QPushButton* m_close;
    SkippedFiles* m_skipped = nullptr;
};

} // namespace vidorka
