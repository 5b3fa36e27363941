#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace vidorka {

// "Další údaje": the user's HTML fragment that the export puts on the right of each film, with
// the placeholders it may use. Closing hands the text back (finished()). UI thread.
class Dalsi_udaje_f final : public QDialog
{
    Q_OBJECT

public:
    explicit Dalsi_udaje_f(QWidget* parent = nullptr);

    void setFragment(const QString& fragment);
    QString fragment() const;

    QPlainTextEdit* editor() const { return m_editor; }
    QPlainTextEdit* placeholders() const { return m_placeholders; }
    QPushButton* closeButton() const { return m_close; }

private:
    QPlainTextEdit* m_editor;
    QPlainTextEdit* m_placeholders;
    QPushButton* m_close;
};

} // namespace vidorka
