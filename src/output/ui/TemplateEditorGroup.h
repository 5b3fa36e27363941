#pragma once

#include "output/Templates.h"

#include <QGroupBox>

class QComboBox;
class QFontComboBox;
class QPlainTextEdit;
class QPushButton;
class QTextCharFormat;
class QTextEdit;

namespace vidorka {

class Nazev_sablony_f;
class Otevrit_sablonu_f;
class Prompter;

// The settings dialog's group "Šablona pro filmy kopírované do schránky": the film template and
// separator editors, the formatting controls, the placeholder list, and the windows that open and
// save named templates. The dialog embeds it; the copy command reads templates(). UI thread.
class TemplateEditorGroup final : public QGroupBox
{
    Q_OBJECT

public:
    // Prepares the templates in dataDir (the default "schránka" when missing) and loads the one
    // named by sablona, which it keeps up to date.
    TemplateEditorGroup(QString& sablona, const QString& dataDir, Prompter& prompter,
                        QWidget* parent = nullptr);

    // The editors' current content, saved or not.
    TemplatePair templates() const;
    bool filmTemplateEmpty() const;
    void setTemplates(const TemplatePair& pair);

    // "Otevřít" (Ctrl+O) and "Uložit" (Ctrl+S).
    void openTemplateWindow();
    void saveTemplateWindow();

    // The colour of "Barva písma" for the target editor's selection.
    void applyColour(const QColor& colour);

    QTextEdit* filmEditor() const { return m_film; }
    QTextEdit* separatorEditor() const { return m_separator; }
    QTextEdit* targetEditor() const { return m_target; }
    QPlainTextEdit* placeholderList() const { return m_placeholders; }
    QFontComboBox* fontList() const { return m_fonts; }
    QComboBox* sizeList() const { return m_sizes; }
    QPushButton* colourButton() const { return m_colour; }
    QPushButton* boldButton() const { return m_bold; }
    QPushButton* italicButton() const { return m_italic; }
    QPushButton* underlineButton() const { return m_underline; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* saveButton() const { return m_save; }
    Otevrit_sablonu_f* openWindow() const { return m_openWindow; }
    Nazev_sablony_f* nameWindow() const { return m_nameWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addShortcuts(QTextEdit* editor);
    // Applies a change of format to the target editor's selection and gives it the focus back.
    void applyFormat(const QTextCharFormat& change);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    void chooseColour();
    // The controls follow the format at the target editor's cursor.
    void showFormat();

    QString& m_sablona;
    QString m_dataDir;
    Prompter& m_prompter;
    QTextEdit* m_film;
    QTextEdit* m_separator;
    QTextEdit* m_target;
    QPlainTextEdit* m_placeholders;
    QFontComboBox* m_fonts;
    QComboBox* m_sizes;
    QPushButton* m_colour;
    QPushButton* m_bold;
    QPushButton* m_italic;
    QPushButton* m_underline;
    QPushButton* m_open;
    QPushButton* m_save;
    Otevrit_sablonu_f* m_openWindow;
    Nazev_sablony_f* m_nameWindow;
};

} // namespace vidorka
