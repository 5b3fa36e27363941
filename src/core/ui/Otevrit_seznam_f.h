#pragma once

#include <QDialog>

class QTableWidget;

namespace vidorka {

// "Otevřít seznam": the recent lists, one keystroke away, and the way to the system's open
// dialog. Accepts a list file dropped on it or pasted into it. UI thread.
class OpenListDialog final : public QDialog
{
    Q_OBJECT

public:
    explicit OpenListDialog(QWidget* parent = nullptr);

    // Rebuilds the rows from the recent-lists string and shows the dialog centred on its parent.
    void showFor(const QString& recent);
    QTableWidget* table() const { return m_table; }

signals:
    void openRequested(const QString& path);
    void chooseOtherRequested();
    void filesDropped(const QStringList& paths);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openSelected();
    void handFiles(const QStringList& paths);
    void done(int result) override;

    QTableWidget* m_table;
};

} // namespace vidorka
