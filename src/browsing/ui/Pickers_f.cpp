/*
 * Dialogs in which the user ticks genre or country names for a filter. PickerWindow holds the
 * shared bottom row (the only and all flags, tick and untick all, OK) and the Ctrl shortcuts, and
 * it writes every tick and flag into a PickerState owned by the derived class. Finishing the
 * dialog in any way emits applied. A derived constructor builds its lists and then calls
 * buildBottom; it also implements showTicks, which copies the state into the check marks, and
 * prepareShowing, which showPicker calls before the window is shown. Genres sit in three fixed
 * lists with one selection shared across them, while the country list is rebuilt from the film
 * records each time the window opens.
 */
#include "browsing/ui/Pickers_f.h"

#include "core/FilmList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

bool isCtrl(const QKeyEvent* key, int code)
{
    // The modifiers must match exactly, so Ctrl+Shift+A does not count.
    return key->modifiers() == Qt::ControlModifier && key->key() == code;
}

QListWidget* newList(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setAccessibleName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

// finished fires for accept, reject and closing the window alike, so every way out emits applied.
PickerWindow::PickerWindow(PickerState& state, const QString& caption, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_state(state)
{
    setWindowTitle(caption);
    // However the window goes away, its ticks apply.
    connect(this, &QDialog::finished, this, &PickerWindow::applied);
}

QWidget* PickerWindow::buildBottom()
{
    // This creates m_only, m_all and m_ok, so it must run in the derived constructor before
    // loadFlags or showPicker.
    auto* bottom = new QWidget(this);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 0, 0, 0);
    auto* flags = new QVBoxLayout;
    m_only = new QCheckBox(u"Pouze vybrané"_s, bottom);
    m_all = new QCheckBox(u"Všechny vybrané"_s, bottom);
    m_only->setAccessibleName(m_only->text());
    m_all->setAccessibleName(m_all->text());
    flags->addWidget(m_only);
    flags->addWidget(m_all);
    row->addLayout(flags);
    row->addStretch();

    auto* buttons = new QVBoxLayout;
    auto* tickRow = new QHBoxLayout;
    auto* tick = new QPushButton(u"Označit vše"_s, bottom);
    auto* untick = new QPushButton(u"Odznačit vše"_s, bottom);
    m_ok = new QPushButton(u"OK"_s, bottom);
    for (QPushButton* b : {tick, untick, m_ok}) {
        b->setAccessibleName(b->text());
        // No button takes Enter for itself, and OK is the default, so Enter anywhere in the window
        // presses OK.
        b->setAutoDefault(false);
    }
    m_ok->setDefault(true);
    tickRow->addWidget(tick);
    tickRow->addWidget(untick);
    buttons->addLayout(tickRow);
    buttons->addWidget(m_ok, 0, Qt::AlignRight);
    row->addLayout(buttons);

    connect(tick, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(untick, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_only, &QCheckBox::toggled, this, [this](bool on) {
        m_state.onlySelected = on;
        // The all-of box keeps its state while the only-these box overrides it.
        m_all->setEnabled(m_state.allSelectedEnabled());
    });
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) { m_state.allSelected = on; });
    return bottom;
}

void PickerWindow::loadFlags(bool onlySelected, bool allSelected)
{
    m_only->setChecked(onlySelected);
    m_all->setChecked(allSelected);
    // toggled fires only when a check actually changes, so the state is written directly as well.
    // That covers a box that already showed the value.
    m_state.onlySelected = onlySelected;
    m_state.allSelected = allSelected;
    m_all->setEnabled(m_state.allSelectedEnabled());
}

void PickerWindow::showPicker()
{
    // The content is prepared first, so adjustSize measures the filled lists before the window is
    // centred on its owner's frame.
    prepareShowing();
    if (QWidget* owner = parentWidget()) {
        adjustSize();
        move(owner->frameGeometry().center() - rect().center());
    }
    // The main window is disabled meanwhile; this one stays usable.
    setEnabled(true);
    show();
    raise();
    activateWindow();
}

void PickerWindow::clearTicks()
{
    m_state.tickAll(false);
    showTicks();
}

void PickerWindow::tickAll(bool ticked)
{
    m_state.tickAll(ticked);
    showTicks();
}

void PickerWindow::addRows(QListWidget* list, const QStringList& names, int first, int count)
{
    // The list is cleared first, and names must hold indices first to first+count-1.
    list->clear();
    for (int i = first; i < first + count; ++i) {
        auto* item = new QListWidgetItem(names[i], list);
        // A click anywhere on the row toggles it, so Qt must not toggle the box as well.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

void PickerWindow::fillList(QListWidget* list, int first, int count, const PickerState& state)
{
    // Row i shows the tick of state index first+i, so the list must already have count rows.
    for (int i = 0; i < count; ++i)
        list->item(i)->setCheckState(state.isTicked(first + i) ? Qt::Checked : Qt::Unchecked);
}

bool PickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+A ticks every name and Ctrl+Q unticks them, while the focus is in a list that
        // carries this filter. keyPressEvent covers the same keys everywhere else in the window.
        if (isCtrl(key, Qt::Key_A) || isCtrl(key, Qt::Key_Q)) {
            tickAll(key->key() == Qt::Key_A);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PickerWindow::keyPressEvent(QKeyEvent* event)
{
    if (isCtrl(event, Qt::Key_A) || isCtrl(event, Qt::Key_Q)) {
        tickAll(event->key() == Qt::Key_A);
        return;
    }
    // Enter and Escape close the window; both apply.
    QDialog::keyPressEvent(event);
}

// List i holds the genres from i*GenresPerList onward. Its height fits exactly GenresPerList rows
// plus the frame, so it never scrolls. itemPressed toggles a row on the press itself rather than
// on release.
GenrePickerWindow::GenrePickerWindow(QWidget* parent) : PickerWindow(m_genres, u"Výběr žánrů"_s, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        QListWidget* list = newList(u"Žánry %1"_s.arg(i + 1), this);
        addRows(list, m_genres.names(), i * GenresPerList, GenresPerList);
        list->setFixedWidth(126);
        list->setFixedHeight(list->sizeHintForRow(0) * GenresPerList + 2 * list->frameWidth());
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->installEventFilter(this);
        connect(list, &QListWidget::itemPressed, this,
                [this, i](QListWidgetItem* item) { rowClicked(i, item); });
        m_lists[std::size_t(i)] = list;
        lists->addWidget(list);
    }
    layout->addLayout(lists);
    layout->addWidget(buildBottom());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void GenrePickerWindow::showTicks()
{
    for (int i = 0; i < 3; ++i)
        fillList(m_lists[std::size_t(i)], i * GenresPerList, GenresPerList, m_genres);
}

void GenrePickerWindow::prepareShowing()
{
    showTicks();
    select(0);
}

void GenrePickerWindow::select(int index)
{
    m_current = index;
    // A global index i lies in list i / GenresPerList, at row i % GenresPerList.
    const int current = index / GenresPerList;
    for (int i = 0; i < 3; ++i) {
        QListWidget* list = m_lists[std::size_t(i)];
        // Only the list holding the selection shows it and is a tab stop.
        list->setFocusPolicy(i == current ? Qt::StrongFocus : Qt::ClickFocus);
        if (i != current)
            list->clearSelection();
    }
    QListWidget* list = m_lists[std::size_t(current)];
    list->setCurrentRow(index % GenresPerList);
    list->setFocus();
}

void GenrePickerWindow::rowClicked(int list, QListWidgetItem* item)
{
    // The row within the list plus the list's offset gives the global genre index that the state
    // and select use.
    const int index = list * GenresPerList + m_lists[std::size_t(list)]->row(item);
    m_genres.toggle(index);
    showTicks();
    select(index);
}

bool GenrePickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return PickerWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The arrow keys move the shared selection across all three lists through GenrePicker::move,
    // and Space toggles the current genre. Every other key goes to the base filter, which handles
    // Ctrl+A and Ctrl+Q.
    std::optional<GenrePicker::Key> move;
    switch (key->key()) {
    case Qt::Key_Up:
        move = GenrePicker::Key::Up;
        break;
    case Qt::Key_Down:
        move = GenrePicker::Key::Down;
        break;
    case Qt::Key_Right:
        move = GenrePicker::Key::Right;
        break;
    case Qt::Key_Left:
        move = GenrePicker::Key::Left;
        break;
    case Qt::Key_Space:
        m_genres.toggle(m_current);
        showTicks();
        return true;
    default:
        return PickerWindow::eventFilter(watched, event);
    }
    select(GenrePicker::move(m_current, *move));
    return true;
}

CountryPickerWindow::CountryPickerWindow(const std::vector<FilmRecord>& films, QWidget* parent)
    : PickerWindow(m_countries, u"Výběr zemí"_s, parent), m_films(films)
{
    auto* layout = new QVBoxLayout(this);
    m_list = newList(u"Země"_s, this);
    m_list->setFixedHeight(598);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        m_countries.toggle(m_list->row(item));
        showTicks();
    });
    layout->addWidget(m_list);
    layout->addWidget(buildBottom());
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CountryPickerWindow::showTicks()
{
    fillList(m_list, 0, int(m_countries.names().size()), m_countries);
}

void CountryPickerWindow::prepareShowing()
{
    m_list->setEnabled(false);
    // The names are rebuilt from the films on every opening, so tick indices refer to the new
    // list. The list is disabled and stops repainting while its rows are replaced.
    m_countries.rebuild(m_films);
    const QStringList& names = m_countries.names();
    m_list->setUpdatesEnabled(false);
    addRows(m_list, names, 0, int(names.size()));
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setToolTip(names[i]);
    showTicks();
    m_list->setUpdatesEnabled(true);
    m_list->setEnabled(!names.isEmpty());
    // With no countries, the list stays disabled and OK takes the focus.
    if (names.isEmpty()) {
        m_ok->setFocus();
        return;
    }
    m_list->setCurrentRow(0);
    m_list->setFocus();
}

bool CountryPickerWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Space toggles the current row and is swallowed even when no row is current. The arrow
        // keys keep the list's own navigation.
        const int row = m_list->currentRow();
        if (row >= 0) {
            m_countries.toggle(row);
            showTicks();
        }
        return true;
    }
    return PickerWindow::eventFilter(watched, event);
}

} // namespace vidorka
