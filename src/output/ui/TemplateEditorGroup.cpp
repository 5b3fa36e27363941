/*
 * Builds the group for editing templates. Two rich-text editors, one for the film template and one
 * for the separator, share a single row of font, size, colour and bold, italic and underline
 * controls. m_target is whichever editor last took focus. Every format action applies to m_target,
 * and showFormat copies its cursor format back into the controls with their signals blocked, so
 * showing a format never applies one. The open and name windows share sablona with the group.
 * Opening a template feeds setTemplates, and closing either window gives the focus back to
 * m_target.
 */
#include "output/ui/TemplateEditorGroup.h"

#include "output/CopyPlaceholders.h"
#include "output/ui/EditorConversion.h"
#include "output/ui/Nazev_sablony_f.h"
#include "output/ui/Otevrit_sablonu_f.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// The point sizes offered in the size list.
constexpr int FontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// What text without a stated font or size is: the default template's Calibri 11 pt.
CharFormat editorFallback()
{
    return defaultFilmTemplate().lastFormat();
}

QTextEdit* makeEditor(const QString& accessibleName, QWidget* parent)
{
    auto* editor = new QTextEdit(parent);
    editor->setAccessibleName(accessibleName);
    editor->setAcceptRichText(false); // pasted text takes the cursor's format, not a page's markup
    // Tab inserts a tab into the template instead of moving focus.
    editor->setTabChangesFocus(false);
    QFont font(QStringLiteral("Calibri"));
    // About 11 pt at 96 dpi (11 × 96 / 72 ≈ 14.7 px). This only sets how unformatted text looks;
    // editorFallback decides what such text means when it is read back.
    font.setPixelSize(15);
    editor->document()->setDefaultFont(font);
    return editor;
}

QPushButton* makeToggle(const QString& caption, QFont::Weight weight, bool italic, bool underline,
                        QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setCheckable(true);
    button->setAccessibleName(caption);
    // The editor keeps focus when a toggle is clicked, so m_target does not change.
    button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    button->setFont(font);
    // The width is the button's height plus 4 px, so the toggle is roughly square.
    button->setFixedWidth(button->sizeHint().height() + 4);
    return button;
}

} // namespace

TemplateEditorGroup::TemplateEditorGroup(QString& sablona, const QString& dataDir, Prompter& prompter,
                                         QWidget* parent)
    : QGroupBox(QStringLiteral("Šablona pro filmy kopírované do schránky"), parent), m_sablona(sablona),
      m_dataDir(dataDir), m_prompter(prompter), m_film(makeEditor(title(), this)),
      m_separator(makeEditor(QStringLiteral("Oddělovač:"), this)), m_target(m_film),
      m_placeholders(new QPlainTextEdit(this)), m_fonts(new QFontComboBox(this)),
      m_sizes(new QComboBox(this)), m_colour(new QPushButton(QStringLiteral("Barva písma     "), this)),
      m_bold(makeToggle(QStringLiteral("B"), QFont::Bold, false, false, this)),
      m_italic(makeToggle(QStringLiteral("I"), QFont::Normal, true, false, this)),
      m_underline(makeToggle(QStringLiteral("U"), QFont::Normal, false, true, this)),
      m_open(new QPushButton(QStringLiteral("Otevřít"), this)),
      m_save(new QPushButton(QStringLiteral("Uložit"), this)),
      m_openWindow(new Otevrit_sablonu_f(dataDir, sablona, prompter, this)),
      m_nameWindow(new Nazev_sablony_f(
          dataDir, sablona, prompter, [this] { return templates(); }, this))
{
    setAccessibleName(title());
    QStringList placeholders;
    for (const QStringView p : CopyPlaceholderList)
        placeholders.append(p.toString());
    m_placeholders->setPlainText(placeholders.join(u'\n'));
    m_placeholders->setReadOnly(true);
    m_placeholders->setAccessibleName(QStringLiteral("Zástupné texty šablony"));
    m_fonts->setAccessibleName(QStringLiteral("Písmo"));
    for (const int size : FontSizes)
        m_sizes->addItem(QString::number(size));
    // Shows 11 until showFormat at the end sets the real size.
    m_sizes->setCurrentText(QStringLiteral("11"));
    m_sizes->setAccessibleName(QStringLiteral("Velikost písma"));
    // Trailing spaces are trimmed from the accessible name; chooseColour trims them from the
    // dialog title as well.
    m_colour->setAccessibleName(m_colour->text().trimmed());
    m_open->setAccessibleName(m_open->text());
    m_save->setAccessibleName(m_save->text());
    // These buttons do not become the dialog's default when they take focus.
    for (QPushButton* b : {m_colour, m_open, m_save})
        b->setAutoDefault(false);
    auto* separatorLabel = new QLabel(QStringLiteral("Oddělovač:"), this);
    separatorLabel->setAccessibleName(separatorLabel->text());
    separatorLabel->setBuddy(m_separator);

    auto* formatRow = new QHBoxLayout;
    formatRow->addWidget(m_fonts, 1);
    formatRow->addWidget(m_sizes);
    formatRow->addWidget(m_colour);
    formatRow->addWidget(m_bold);
    formatRow->addWidget(m_italic);
    formatRow->addWidget(m_underline);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_open);
    fileRow->addWidget(m_save);
    fileRow->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(m_film, 0, 0);
    grid->addWidget(m_placeholders, 0, 1, 3, 1);
    grid->addWidget(separatorLabel, 1, 0);
    grid->addWidget(m_separator, 2, 0);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(formatRow);
    layout->addLayout(grid);
    layout->addLayout(fileRow);

    // Loaded before the connections below, so filling the editors triggers none of them.
    setTemplates(prepareTemplates(m_dataDir, m_sablona));

    for (QTextEdit* editor : {m_film, m_separator}) {
        editor->installEventFilter(this);
        addShortcuts(editor);
        // Both editors emit these signals, but only the target's are mirrored, so the other editor
        // cannot overwrite the controls.
        connect(editor, &QTextEdit::currentCharFormatChanged, this, [this, editor] {
            if (editor == m_target)
                showFormat();
        });
        connect(editor, &QTextEdit::cursorPositionChanged, this, [this, editor] {
            if (editor == m_target)
                showFormat();
        });
    }
    connect(m_fonts, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        QTextCharFormat change;
        // Replaces the whole family list with the chosen family.
        change.setFontFamilies(QStringList{font.family()});
        applyFormat(change);
    });
    connect(m_sizes, &QComboBox::currentTextChanged, this, [this](const QString& size) {
        QTextCharFormat change;
        // Converts the item text; for example, "14" gives 14 pt.
        change.setFontPointSize(size.toDouble());
        applyFormat(change);
    });
    connect(m_colour, &QPushButton::clicked, this, &TemplateEditorGroup::chooseColour);
    connect(m_bold, &QPushButton::clicked, this, &TemplateEditorGroup::toggleBold);
    connect(m_italic, &QPushButton::clicked, this, &TemplateEditorGroup::toggleItalic);
    connect(m_underline, &QPushButton::clicked, this, &TemplateEditorGroup::toggleUnderline);
    connect(m_open, &QPushButton::clicked, this, &TemplateEditorGroup::openTemplateWindow);
    connect(m_save, &QPushButton::clicked, this, &TemplateEditorGroup::saveTemplateWindow);
    connect(m_openWindow, &Otevrit_sablonu_f::templateOpened, this, &TemplateEditorGroup::setTemplates);
    // Closing either window returns to the editor last used.
    for (QDialog* window : {static_cast<QDialog*>(m_openWindow), static_cast<QDialog*>(m_nameWindow)})
        connect(window, &QDialog::finished, this, [this] { m_target->setFocus(); });
    showFormat();
}

TemplatePair TemplateEditorGroup::templates() const
{
    // Both editors are read with the same fallback, so runs with no stated font or size come out
    // in the fallback format.
    return {editorDocument(*m_film->document(), editorFallback()),
            editorDocument(*m_separator->document(), editorFallback())};
}

bool TemplateEditorGroup::filmTemplateEmpty() const
{
    // Only the film editor counts here; an empty separator is not checked.
    return m_film->document()->isEmpty();
}

void TemplateEditorGroup::setTemplates(const TemplatePair& pair)
{
    setEditorDocument(*m_film->document(), pair.film);
    setEditorDocument(*m_separator->document(), pair.separator);
    // The controls then follow the target's cursor in the new content.
    showFormat();
}

void TemplateEditorGroup::openTemplateWindow()
{
    // open() shows the window modally for this window and returns at once; the result arrives
    // through signals.
    m_openWindow->open();
}

void TemplateEditorGroup::saveTemplateWindow()
{
    m_nameWindow->open();
}

void TemplateEditorGroup::addShortcuts(QTextEdit* editor)
{
    // Each shortcut is created per editor with WidgetShortcut, so it fires only while its own
    // editor has focus. That is why both editors get their own copies.
    const auto add = [this, editor](const QKeySequence& keys, void (TemplateEditorGroup::*action)()) {
        auto* shortcut = new QShortcut(keys, editor);
        shortcut->setContext(Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_O), &TemplateEditorGroup::openTemplateWindow);
    add(QKeySequence(Qt::CTRL | Qt::Key_S), &TemplateEditorGroup::saveTemplateWindow);
    add(QKeySequence(Qt::CTRL | Qt::Key_B), &TemplateEditorGroup::toggleBold);
    add(QKeySequence(Qt::CTRL | Qt::Key_I), &TemplateEditorGroup::toggleItalic);
    add(QKeySequence(Qt::CTRL | Qt::Key_U), &TemplateEditorGroup::toggleUnderline);
}

bool TemplateEditorGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_film || watched == m_separator) {
        if (event->type() == QEvent::FocusIn) {
            // Focus decides the target, which is how the shared controls know which editor to
            // change.
            m_target = static_cast<QTextEdit*>(watched);
            showFormat();
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // The settings dialog does not see Esc while an editor has the focus.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void TemplateEditorGroup::applyFormat(const QTextCharFormat& change)
{
    // Only the properties set in change are merged, so toggling bold leaves font, size and colour
    // as they were.
    m_target->mergeCurrentCharFormat(change);
    // Focus comes back from the combo boxes or the colour dialog, so typing continues in the
    // editor.
    m_target->setFocus();
    showFormat();
}

void TemplateEditorGroup::toggleBold()
{
    QTextCharFormat change;
    // A weight above Medium counts as bold: DemiBold turns to Normal, and Medium turns to Bold.
    change.setFontWeight(m_target->currentCharFormat().fontWeight() > QFont::Medium ? QFont::Normal
                                                                                    : QFont::Bold);
    applyFormat(change);
}

void TemplateEditorGroup::toggleItalic()
{
    QTextCharFormat change;
    change.setFontItalic(!m_target->currentCharFormat().fontItalic());
    applyFormat(change);
}

void TemplateEditorGroup::toggleUnderline()
{
    QTextCharFormat change;
    change.setFontUnderline(!m_target->currentCharFormat().fontUnderline());
    applyFormat(change);
}

void TemplateEditorGroup::chooseColour()
{
    const QTextCharFormat current = m_target->currentCharFormat();
    // The dialog starts at the current colour and is titled with the button's trimmed caption.
    const QColor colour =
        QColorDialog::getColor(current.foreground().color(), this, m_colour->text().trimmed());
    // An invalid colour means the dialog was cancelled, so only the focus is restored.
    if (colour.isValid())
        applyColour(colour);
    else
        m_target->setFocus();
}

void TemplateEditorGroup::applyColour(const QColor& colour)
{
    QTextCharFormat change;
    change.setForeground(colour);
    applyFormat(change);
}

void TemplateEditorGroup::showFormat()
{
    // The format goes through CharFormat with the fallback, so an unset font or size is shown with
    // the fallback's values.
    const CharFormat format = fromTextCharFormat(m_target->currentCharFormat(), editorFallback());
    const QSignalBlocker quietFonts(m_fonts);
    const QSignalBlocker quietSizes(m_sizes);
    m_fonts->setCurrentFont(QFont(format.font));
    // halfPoints holds the size doubled: 22 shows as "11", and 21 as "10.5".
    m_sizes->setCurrentText(QString::number(format.halfPoints / 2.0));
    QPixmap swatch(12, 12);
    // Without a stated colour, the swatch shows the palette's text colour.
    swatch.fill(format.hasColor ? QColor::fromRgb(format.rgb) : palette().color(QPalette::Text));
    m_colour->setIcon(QIcon(swatch));
    m_bold->setChecked(format.bold);
    m_italic->setChecked(format.italic);
    m_underline->setChecked(format.underline);
}

} // namespace vidorka
