/*
 * Builds a fixed-size message box by hand: a standard icon, plain word-wrapped text and a centred
 * row of buttons. The index of the clicked button is the dialog's result. The constructor creates
 * the widgets and layOut places them from measured text sizes. Escape and closing the window
 * return the caller's cancelIndex, and Zobrazit_zpravu runs the box modally.
 */
#include "core/ui/Zprava_f.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// Pixel sizes of the layout: the text column starts at TextLeft, to the right of the icon, and the
// button row sits ButtonGap below the text.
constexpr int Margin = 8;
constexpr int TextLeft = 48;
constexpr int IconSize = 32;
constexpr int MinTextHeight = 32;
constexpr int ButtonGap = 15;
constexpr int ButtonSpacing = 6;
constexpr int ButtonHeight = 24;
constexpr int ButtonPadding = 8;
constexpr int RowMargin = 7; // each side of the button row when the buttons set the width

// The caption as drawn: "&x" marks an accelerator, "&&" is a literal ampersand.
QString withoutAccelerators(const QString& caption)
{
    // An ampersand is dropped and the next character is kept, so "Save && &Quit" gives "Save &
    // Quit"; a lone ampersand at the end is kept.
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown.append(caption[i]);
    }
    return shown;
}

QStyle::StandardPixmap standardIcon(MessageIcon kind)
{
    // Question and any value not listed get the question icon.
    switch (kind) {
    case MessageIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MessageIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case MessageIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MessageIcon::Question:
        break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

} // namespace

MessageDialog::MessageDialog(QWidget* parent, const QString& caption, const QString& text, int cancelIndex,
                             const QStringList& buttonCaptions, MessageIcon kind)
    : QDialog(parent), m_cancelIndex(cancelIndex), m_icon(new QLabel(this)), m_text(new QLabel(this))
{
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Rendered at the window's device pixel ratio so the icon stays sharp on scaled screens.
    m_icon->setPixmap(style()
                          ->standardIcon(standardIcon(kind), nullptr, this)
                          .pixmap(QSize(IconSize, IconSize), devicePixelRatioF()));

    QFont textFont = m_text->font();
    textFont.setPointSize(10);
    m_text->setFont(textFont);
    // Callers pass file names and page texts: never read them as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    QString shownText = text;
    shownText.replace(u"\r\n"_s, u"\n"_s);
    shownText.replace(u'\r', u'\n'); // callers break lines with a lone CR too
    m_text->setText(shownText);

    // Button i ends the dialog with result i, so exec returns the position of the clicked caption.
    for (qsizetype i = 0; i < buttonCaptions.size(); ++i) {
        auto* button = new QPushButton(buttonCaptions[i], this);
        // Enter stays with the caller's default button wherever the focus is.
        button->setAutoDefault(false);
        const int index = int(i);
        connect(button, &QPushButton::clicked, this, [this, index] { done(index); });
        m_buttons.append(button);
    }
    // The cancel button is also the default; an out-of-range cancelIndex leaves no default button.
    if (cancelIndex >= 0 && cancelIndex < m_buttons.size())
        m_buttons[cancelIndex]->setDefault(true);
    if (!m_buttons.isEmpty())
        m_buttons.last()->setFocus();

    layOut();
}

void MessageDialog::layOut()
{
    // Measured within MaxTextWidth and a practically unbounded height, so the width is that of the
    // widest wrapped line.
    const QRect textRect = QFontMetrics(m_text->font())
                               .boundingRect(QRect(0, 0, MaxTextWidth, 1 << 20),
                                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text->text());
    const int textWidth = textRect.width();
    // The layout reserves at least MinTextHeight so the icon fits, while the label keeps its
    // measured height.
    const int textHeight = std::max(textRect.height(), MinTextHeight);
    m_icon->setGeometry(Margin, Margin, IconSize, IconSize);
    m_text->setGeometry(TextLeft, Margin, textWidth, textRect.height());

    const QFontMetrics buttonMetrics(font());
    QList<int> widths;
    int rowWidth = 0;
    for (QPushButton* button : std::as_const(m_buttons)) {
        // Button width is the drawn caption plus padding, without accelerator marks.
        widths.append(buttonMetrics.horizontalAdvance(withoutAccelerators(button->text())) + ButtonPadding);
        rowWidth += widths.last();
    }
    if (!m_buttons.isEmpty())
        rowWidth += ButtonSpacing * int(m_buttons.size() - 1);

    // The wider of the text column and the button row with its margins: a 200-pixel text gives
    // 256, and buttons 60 and 70 wide make a 136 row needing 150, so 256 wins and the row starts
    // at x = (256 - 136) / 2 = 60.
    const int clientWidth = std::max(textWidth + TextLeft + Margin, rowWidth + 2 * RowMargin);
    const int clientHeight = Margin + textHeight + ButtonGap + ButtonHeight;
    const int buttonTop = Margin + textHeight + ButtonGap;
    int x = (clientWidth - rowWidth) / 2;
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i]->setGeometry(x, buttonTop, widths[i], ButtonHeight);
        x += widths[i] + ButtonSpacing;
    }
    setFixedSize(clientWidth, clientHeight);
}

void MessageDialog::reject()
{
    // Escape and the close box return cancelIndex as the caller passed it.
    done(m_cancelIndex);
}

int Zobrazit_zpravu(QWidget* parent, const QString& caption, const QString& text, int cancelIndex,
                    const QStringList& buttonCaptions, MessageIcon kind)
{
    // QDialog centres itself on the parent's window when first shown.
    MessageDialog dialog(parent, caption, text, cancelIndex, buttonCaptions, kind);
    // Returns the clicked button's index, or cancelIndex when the box is dismissed.
    return dialog.exec();
}

} // namespace vidorka
