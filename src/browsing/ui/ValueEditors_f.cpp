/*
 * Provides the small editors the film grid opens over a cell. A month-and-year dialog edits the
 * watched date, a text editor edits a custom column and can step to the next shown row, and a
 * prompt asks for a star rating on a painted strip. The first two are modal tool windows run with
 * exec(). Each stores its value on OK, on Enter, or on a right click anywhere in it, which event
 * filters installed on every child widget catch. The rating prompt is not modal, keeps its value
 * in m_prompt and emits closed() however it closes. FilmGridRows translates between film rows and
 * the grid's shown rows through ShownRowsModel.
 */
#include "browsing/ui/ValueEditors_f.h"

#include "browsing/GridRules.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/ShownRowsModel.h"
#include "browsing/ui/StarPainter.h"
#include "core/Clock.h"
#include "core/FilmList.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <optional>

namespace vidorka {

namespace {

// A right click anywhere in an editor stores, so every child reports its right presses.
void watchRightClicks(QWidget* root, QObject* filter)
{
    // Only widgets that exist at this call get the filter, so both constructors call this last.
    // findChildren() is recursive, so the inner line edits of the spin boxes are reached too.
    root->installEventFilter(filter);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        child->installEventFilter(filter);
        // Suppressing the context menu leaves a right press meaning only "store".
        child->setContextMenuPolicy(Qt::PreventContextMenu);
    }
}

bool isRightPress(QEvent* event)
{
    return event->type() == QEvent::MouseButtonPress &&
           static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
}

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

int FilmGridRows::nextRow(int filmRow) const
{
    const int shown = m_shown.shownRow(filmRow);
    // Returns 0 when the row is hidden or is the last shown row. With shown film rows 2, 5 and 9,
    // nextRow(5) is 9 and nextRow(9) is 0.
    return shown >= 0 && shown + 1 < m_shown.rowCount() ? m_shown.filmRow(shown + 1) : 0;
}

void FilmGridRows::selectRow(int filmRow)
{
    m_grid.selectShown(m_shown.shownRow(filmRow));
}

WatchedDateDialog::WatchedDateDialog(FilmList& films, const Clock& clock, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_films(films), m_clock(clock)
{
    setWindowTitle(QStringLiteral("Datum zhlédnutí"));
    setModal(true);
    m_month = new QSpinBox(this);
    m_month->setRange(0, 12);
    m_month->setToolTip(QStringLiteral("Měsíc (0 - nezadáno)"));
    m_month->setAccessibleName(QStringLiteral("Měsíc (0 - nezadáno)"));
    m_year = new QSpinBox(this);
    // Years run from 1888 up to the clock's current year.
    m_year->setRange(1888, clock.now().date().year());
    m_year->setToolTip(QStringLiteral("Rok"));
    m_year->setAccessibleName(QStringLiteral("Rok"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setAccessibleName(QStringLiteral("OK"));
    // Not auto-default, so Enter in a spin box does not press OK; eventFilter() decides what Enter
    // does.
    m_ok->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_month);
    layout->addWidget(m_year);
    layout->addWidget(m_ok);
    connect(m_ok, &QPushButton::clicked, this, &WatchedDateDialog::store);
    watchRightClicks(this, this);
}

bool WatchedDateDialog::edit(int row, QPoint topLeft)
{
    m_row = row;
    // The starting month and year come from the watched cell and from today's date.
    const MonthYear initial = watchedDialogInitial(m_films.cell(row, Col::Watched), m_clock.now().date());
    m_month->setValue(initial.month);
    m_year->setValue(initial.year);
    move(topLeft);
    m_month->setFocus();
    m_month->selectAll();
    // True only when store() accepted; any other way of closing yields Rejected.
    return exec() == QDialog::Accepted;
}

void WatchedDateDialog::store()
{
    // interpretText() commits text that was typed but not yet confirmed, so value() reads what is
    // shown.
    m_month->interpretText();
    m_year->interpretText();
    storeWatchedDate(m_films, m_row, m_month->value(), m_year->value());
    accept();
}

bool WatchedDateDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (isRightPress(event)) {
        store();
        return true;
    }
    // A spin box's inner line edit has the box as its parent, so key presses there count as being
    // in that box.
    const bool inMonth = watched == m_month || watched->parent() == m_month;
    const bool inYear = watched == m_year || watched->parent() == m_year;
    // Enter in the month moves to the year with its text selected; Enter in the year stores.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        if (inMonth) {
            m_year->setFocus();
            m_year->selectAll();
            return true;
        }
        if (inYear) {
            store();
            return true;
        }
    }
    // Moving the pointer over a spin box gives it focus.
    if (event->type() == QEvent::Enter && (watched == m_month || watched == m_year))
        static_cast<QWidget*>(watched)->setFocus();
    return QDialog::eventFilter(watched, event);
}

CustomValueEditor::CustomValueEditor(FilmList& films, QWidget* parent)
    : QDialog(parent, Qt::Tool), m_films(films)
{
    setModal(true);
    m_text = new QLineEdit(this);
    m_next = new QPushButton(QStringLiteral("Další řádek"), this);
    m_close = new QPushButton(QStringLiteral("Zavřít"), this);
    m_next->setAccessibleName(QStringLiteral("Další řádek"));
    m_close->setAccessibleName(QStringLiteral("Zavřít"));
    m_next->setAutoDefault(false);
    m_close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_next);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.edited(text);
        m_text->setToolTip(text);
    });
    connect(m_next, &QPushButton::clicked, this, &CustomValueEditor::nextRow);
    connect(m_close, &QPushButton::clicked, this, &CustomValueEditor::storeAndClose);
    watchRightClicks(this, this);
}

void CustomValueEditor::edit(int row, int col, const QString& columnName, EditorGrid& grid, QPoint topLeft)
{
    m_grid = &grid;
    // m_grid is set only for the length of exec(), so nextRow() does nothing once the editor has
    // closed.
    m_state.open(m_films, row, col, columnName, grid);
    showState();
    move(topLeft);
    m_text->setFocus();
    exec();
    m_grid = nullptr;
}

void CustomValueEditor::showState()
{
    setWindowTitle(m_state.caption());
    m_text->setAccessibleName(m_state.caption());
    m_text->setText(m_state.text());
    m_text->setToolTip(m_state.text());
    m_next->setEnabled(m_state.nextEnabled());
}

void CustomValueEditor::nextRow()
{
    // When next() returns false, the shown text and title stay as they were.
    if (m_grid && m_state.next(m_films, *m_grid))
        showState();
}

void CustomValueEditor::storeAndClose()
{
    m_state.store(m_films);
    accept();
}

bool CustomValueEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (isRightPress(event)) {
        storeAndClose();
        return true;
    }
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isEnter(key)) {
            // m_state decides whether Enter, with or without Ctrl or Shift, moves to the next row
            // or stores and closes.
            const bool ctrlOrShift = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
            if (m_state.enter(ctrlOrShift) == CustomEditorState::EnterAction::Next)
                nextRow();
            else
                storeAndClose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The prompt's strip: previews the value under the pointer and chooses it on a click.
class RatingStrip final : public QWidget
{
public:
    explicit RatingStrip(RatingPromptDialog* dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setFixedSize(116, 21);
        // Mouse tracking delivers moves without a pressed button, so the preview follows the
        // pointer.
        setMouseTracking(true);
        setAccessibleName(RatingPromptQuestion.toString());
    }

    void resetPointer()
    {
        m_pointer.reset();
        update();
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_pointer = event->position().toPoint();
        update();
    }
    // Leaving the strip (for the "Uložit" button, say) ends the preview.
    void leaveEvent(QEvent*) override { resetPointer(); }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint p = event->position().toPoint();
        // The press position and whether it was the left button go to m_prompt, which decides the
        // chosen value.
        m_dialog->m_prompt.press(p.x(), p.y(), event->button() == Qt::LeftButton);
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(5, 1), QPoint(111, 20)), Qt::white);
        const int chosen = m_dialog->m_prompt.chosen();
        // A value under the pointer wins over the chosen one and is faded when it differs. With 3
        // chosen and the pointer over 5, five faded stars are drawn; over 3, three solid stars.
        const int preview = m_pointer ? promptRatingAt(m_pointer->x(), m_pointer->y()) : -1;
        const int value = preview >= 0 ? preview : chosen;
        const bool faded = preview >= 0 && preview != chosen;
        if (value < 0) {
            painter.setPen(Qt::black);
            painter.drawText(9, 4 + painter.fontMetrics().ascent(), RatingPromptQuestion.toString());
        } else if (value == 0) {
            painter.setPen(faded ? Qt::gray : Qt::black);
            painter.drawText(9, 4 + painter.fontMetrics().ascent(), OdpadText.toString());
        } else {
            for (int i = 0; i < value; ++i)
                paintStar(&painter, QPointF(13 + 18 * i, 2), faded);
        }
    }

private:
    RatingPromptDialog* m_dialog;
    std::optional<QPoint> m_pointer;
};

RatingPromptDialog::RatingPromptDialog(FilmList& films, QWidget* parent) : QDialog(parent), m_films(films)
{
    setWindowTitle(QStringLiteral("Ohodnocení"));
    setModal(false);
    auto* strip = new RatingStrip(this);
    m_strip = strip;
    m_save = new QPushButton(QStringLiteral("Uložit"), this);
    m_save->setAccessibleName(QStringLiteral("Uložit"));
    m_save->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_strip);
    layout->addWidget(m_save);
    setFixedSize(116, 45);
    connect(m_save, &QPushButton::clicked, this, &RatingPromptDialog::save);
}

void RatingPromptDialog::open(const PlayedFilm& film)
{
    m_played = film;
    const int row = film.row(m_films);
    // A row that is not positive starts the prompt from an empty rating.
    m_prompt.begin(row > 0 ? m_films.cell(row, Col::UserRating) : QString());
    // Clears any preview left over from the last time the prompt was open.
    static_cast<RatingStrip*>(m_strip)->resetPointer();
    if (parentWidget()) {
        const QRect outer = parentWidget()->frameGeometry();
        move(outer.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    m_save->setFocus();
}

void RatingPromptDialog::save()
{
    // The rating goes to the film that was played, located through m_played.
    m_prompt.save(m_films, m_played);
    accept();
}

void RatingPromptDialog::done(int result)
{
    // closed() follows every close, with or without saving.
    QDialog::done(result);
    emit closed();
}

} // namespace vidorka
