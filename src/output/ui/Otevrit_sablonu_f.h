#pragma once

#include "output/ui/TemplateChoice.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QTextEdit;

namespace vidorka {

class Prompter;

// "Otevřít šablonu pro filmy kopírované do schránky": the saved templates with a preview; opening
// one hands it to the editors and makes it sablona. UI thread.
class Otevrit_sablonu_f final : public QDialog
{
    Q_OBJECT

public:
    Otevrit_sablonu_f(const QString& dataDir, QString& sablona, Prompter& prompter,
                      QWidget* parent = nullptr);

    QListWidget* nameList() const { return m_list; }
    QTextEdit* preview() const { return m_preview; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* openButton() const { return m_open; }

signals:
    void templateOpened(const vidorka::TemplatePair& pair);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void showCurrent();
    void openSelected();
    void deleteSelected();

    TemplateChoice m_choice;
    QString& m_sablona;
    Prompter& m_prompter;
    QListWidget* m_list;
    QTextEdit* m_preview;
    QPushButton* m_delete;
    QPushButton* m_open;
};

} // namespace vidorka
