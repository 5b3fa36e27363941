/*
 * Builds the filter row above the grid and turns its widget events into edits of the one
 * FilterState the bar holds. Text boxes, range spin boxes, tri-state boxes, radio buttons and the
 * added-age controls each write their value into m_state and then emit filtersChanged. Range edits
 * go through the FilterState rules (changeFrom, changeTo, correctRange, resetRangeBox), and the
 * RangeReaction they return decides whether to apply at once, ignore the edit or wait for typing
 * to settle. Whenever the bar copies state back into its controls it sets m_showing, so the
 * controls' own change handlers skip that write. One event filter sits on the text, picker and
 * range boxes and handles the mouse buttons and keys those widgets would otherwise treat in their
 * own way.
 */
#include "browsing/ui/FilterBar.h"

#include "browsing/Edits.h"
#include "browsing/Keys.h"
#include "core/Clock.h"
#include "core/FilmColumns.h"
#include "core/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <functional>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// Grey is shown as Qt's partially checked look. The return after the switch runs only for a value
// that none of the cases names.
Qt::CheckState checkStateOf(TriState state)
{
    switch (state) {
    case TriState::Grey:
        return Qt::PartiallyChecked;
    case TriState::Checked:
        return Qt::Checked;
    case TriState::Unchecked:
        return Qt::Unchecked;
    }
    return Qt::PartiallyChecked;
}

// Accessible names of the range boxes: the pair, then "od" or "do".
const std::array<QString, 7> PairNames = {u"Rok"_s,
                                          u"Délka"_s,
                                          u"Hodnocení"_s,
                                          u"Druhé hodnocení"_s,
                                          u"Moje hodnocení"_s,
                                          u"Měsíc zhlédnutí"_s,
                                          u"Rok zhlédnutí"_s};

bool isUrlText(const QString& text)
{
    return text.startsWith(u"https://"_s) || text.startsWith(u"http://"_s);
}

} // namespace

// The box starts in the partially checked look, which matches the Grey default of m_state, so the
// box and its state agree before any setState call.
TriStateBox::TriStateBox(QWidget* parent) : QCheckBox(parent)
{
    setTristate(true);
    setCheckState(Qt::PartiallyChecked);
}

void TriStateBox::setState(TriState state)
{
    // The state is stored before the look is set, so that nextCheckState steps from this value and
    // not from Qt's check state.
    m_state = state;
    setCheckState(checkStateOf(state));
}

// Qt calls this on every user click. It is replaced here by nextTriState, and the new state is
// reported through stepped. setState itself emits nothing, so state written by code stays silent.
void TriStateBox::nextCheckState()
{
    setState(nextTriState(m_state));
    emit stepped(m_state);
}

// The current year comes from the clock. It seeds the initial state, and rangeLimits later uses it
// to bound the year boxes.
FilterBar::FilterBar(const Settings& settings, const Clock& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_state(FilterState::initial(clock.now().date().year(), settings))
{
    // Text boxes on the first line, under their columns; ranges and switches on the second.
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    m_textRow = new QHBoxLayout;
    m_textRow->setSpacing(0);
    m_textRow->setContentsMargins(1, 0, 0, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    lines->addLayout(m_textRow);
    lines->addLayout(row);

    // addTextBox appends to m_textRow, so the order of these calls is the left-to-right order of
    // the boxes under the columns. The genre and country picker boxes are slotted in between them
    // by hand.
    m_title = addTextBox(u"Filtr názvu"_s, Col::Title, &m_state.title);
    m_title->setPlaceholderText(u"Název"_s);
    m_genres = new QLineEdit(this);
    m_textRow->addWidget(m_genres);
    m_director = addTextBox(u"Filtr režie"_s, Col::Director, &m_state.director);
    m_director->setPlaceholderText(u"Režie"_s);
    m_countries = new QLineEdit(this);
    m_textRow->addWidget(m_countries);
    // The picker boxes cannot be edited and have no context menu. Their clicks and keys reach
    // eventFilter, which asks for the picker instead.
    for (QLineEdit* picker : {m_genres, m_countries}) {
        picker->setReadOnly(true);
        picker->installEventFilter(this);
        picker->setContextMenuPolicy(Qt::NoContextMenu);
    }
    m_genres->setAccessibleName(u"Žánry"_s);
    m_countries->setAccessibleName(u"Země"_s);
    m_genres->setPlaceholderText(u"Žánry"_s);
    m_countries->setPlaceholderText(u"Země"_s);

    // For a pair with value p, the From box is m_range[2p] and the To box is m_range[2p+1]. A
    // QLabel passed as extra becomes the buddy of the From box, so its mnemonic focuses that box.
    // A check box passed as extra (Join) gets no buddy.
    auto addPair = [this, row](RangePair pair, QWidget* extra = nullptr) {
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(1);
        if (extra)
            line->addWidget(extra);
        for (RangeBox b : {RangeBox(int(pair) * 2), RangeBox(int(pair) * 2 + 1)})
            line->addWidget(addRangeBox(b));
        if (auto* caption = qobject_cast<QLabel*>(extra))
            caption->setBuddy(m_range[std::size_t(pair) * 2]);
        m_pairRow[std::size_t(pair)] = box;
        row->addWidget(box);
    };
    // A short visible label names each pair whose neighbours do not already say what it holds.
    auto label = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAccessibleName(text);
        return l;
    };
    addPair(RangePair::Year, label(u"Rok:"_s));
    addPair(RangePair::Length, label(u"Délka:"_s));

    m_csfd = new QRadioButton(u"&ČSFD"_s, this);
    m_csfd->setToolTip(u"Hodnocení z databáze ČSFD"_s);
    m_imdb = new QRadioButton(u"&IMDb"_s, this);
    m_imdb->setToolTip(u"Hodnocení z databáze IMDb"_s);
    for (QRadioButton* radio : {m_csfd, m_imdb}) {
        radio->setAccessibleName(radio->text().remove(u'&'));
        row->addWidget(radio);
        // Switching buttons fires toggled on both of them, so only the button being switched on
        // reacts. Nothing reacts while m_showing is set, so the checks made by applySettings emit
        // neither signal.
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
            if (!on || m_showing)
                return;
            m_state.ratingColumn = radio == m_csfd ? Col::CsfdRating : Col::ImdbRating;
            emit ratingDatabaseChosen(m_state.ratingColumn);
            emit filtersChanged();
        });
    }
    addPair(RangePair::Rating);
    m_join = new QCheckBox(u"Spo&jit"_s, this);
    m_join->setAccessibleName(u"Spojit"_s);
    // Join only stores its flag; it does not ask for the filters to be applied again.
    connect(m_join, &QCheckBox::toggled, this, [this](bool on) { m_state.joinRatings = on; });
    addPair(RangePair::Rating2, m_join);
    addPair(RangePair::Own, label(u"Moje:"_s));

    m_watched = new TriStateBox(this);
    m_watchedLabel = new QLabel(u"Zhl."_s, this);
    m_watchedLabel->setBuddy(m_watched);
    row->addWidget(m_watched);
    row->addWidget(m_watchedLabel);
    addPair(RangePair::WatchedMonth, label(u"Měsíc:"_s));
    addPair(RangePair::WatchedYear, label(u"Rok:"_s));

    m_addedRow = new QWidget(this);
    auto* added = new QHBoxLayout(m_addedRow);
    added->setContentsMargins(0, 0, 0, 0);
    m_addedAge = new QCheckBox(u"Stáří do:"_s, m_addedRow);
    m_addedDays = new QSpinBox(m_addedRow);
    // The day count is shown from the state's initial value and is limited to 0..AddedDaysMaximum.
    m_addedDays->setRange(0, AddedDaysMaximum);
    m_addedDays->setValue(m_state.addedDays);
    m_addedDays->setAccessibleName(u"Stáří do dní"_s);
    m_addedDays->installEventFilter(this);
    added->addWidget(m_addedAge);
    added->addWidget(m_addedDays);
    added->addWidget(new QLabel(u"dní"_s, m_addedRow));
    row->addWidget(m_addedRow);
    // Toggling the age box always emits. A change of the day count emits only while the age filter
    // is on, because otherwise the days do not affect the result.
    connect(m_addedAge, &QCheckBox::toggled, this, [this](bool on) {
        m_state.addedAgeOn = on;
        if (!m_showing)
            emit filtersChanged();
    });
    connect(m_addedDays, &QSpinBox::valueChanged, this, [this](int days) {
        m_state.addedDays = days;
        if (!m_showing && m_state.addedAgeOn && days <= AddedDaysMaximum)
            emit filtersChanged();
    });

    m_hd = new TriStateBox(this);
    m_hdLabel = new QLabel(u"HD"_s, this);
    m_series = new TriStateBox(this);
    m_seriesLabel = new QLabel(u"S"_s, this);
    // Each tri-state box gets its caption as buddy, so the caption's mnemonic reaches the box.
    for (auto [box, label] : {std::pair{m_hd, m_hdLabel}, std::pair{m_series, m_seriesLabel}}) {
        label->setBuddy(box);
        row->addWidget(box);
        row->addWidget(label);
    }
    for (TriStateBox* box : {m_watched, m_hd, m_series}) {
        // One handler serves all three boxes: it picks the matching field by pointer, writes the
        // state, then refreshes every box and tooltip through showTriStates before asking for the
        // filters to be applied again.
        connect(box, &TriStateBox::stepped, this, [this, box](TriState state) {
            (box == m_watched ? m_state.watched : box == m_hd ? m_state.hd : m_state.series) = state;
            showTriStates();
            emit filtersChanged();
        });
    }

    // The custom boxes take their names from the settings; applySettings renames them when the
    // settings change.
    m_custom[0] = addTextBox(settings.vlastni1_nazev, Col::Custom1, &m_state.custom1);
    m_custom[1] = addTextBox(settings.vlastni2_nazev, Col::Custom2, &m_state.custom2);
    m_custom[2] = addTextBox(settings.vlastni3_nazev, Col::Custom3, &m_state.custom3);
    m_note = addTextBox(u"Poznámka"_s, Col::Note, &m_state.note);
    m_textRow->addStretch(1);
    row->addStretch(1);
    // This runs after every control is in a layout, because chainTabOrder reads the layouts and
    // not the order in which the controls were made.
    chainTabOrder({m_textRow, row});

    // The boxes are filled from the initial state first. applySettings then sets what is visible
    // and checks the radio button under m_showing.
    showRanges();
    showTriStates();
    applySettings(settings);
}

// The layouts are walked depth first. A widget that has its own layout, such as a pair box or the
// added row, is entered instead of being taken as a stop. Only widgets that accept Tab focus are
// kept, so labels drop out. For n stops, setTabOrder is called n-1 times.
void FilterBar::chainTabOrder(std::initializer_list<QLayout*> lines)
{
    // Tab follows the boxes as they are seen, line by line, not the order they were made in.
    std::vector<QWidget*> order;
    std::function<void(QLayout*)> collect = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QLayout* inner = item->layout()) {
                collect(inner);
            } else if (QWidget* w = item->widget()) {
                if (w->layout())
                    collect(w->layout());
                else if (w->focusPolicy() & Qt::TabFocus)
                    order.push_back(w);
            }
        }
    };
    for (QLayout* line : lines)
        collect(line);
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The handler writes through value, which points at a field of m_state, so it stays valid for as
// long as the bar does. The tooltip repeats the full text for long entries. Nothing is emitted
// under m_showing, so resetAll clears the boxes without a burst of signals.
QLineEdit* FilterBar::addTextBox(const QString& name, int column, QString* value)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(u"filter%1"_s.arg(column));
    box->setAccessibleName(name);
    box->setPlaceholderText(name);
    box->installEventFilter(this);
    m_textRow->addWidget(box);
    connect(box, &QLineEdit::textChanged, this, [this, box, value](const QString& text) {
        *value = text;
        box->setToolTip(text);
        if (!m_showing)
            emit filtersChanged();
    });
    return box;
}

// Limits come from rangeLimits for the current year. The accessible name is the pair name plus "
// od" or " do". The filter is installed on both the spin box and its inner line edit, because key
// presses arrive at the line edit. The width is the advance of `digits` zeros plus 30 px; for a
// four-digit pair that is the width of "0000" plus 30.
QSpinBox* FilterBar::addRangeBox(RangeBox b)
{
    const RangeLimits limits = rangeLimits(b, m_state.currentYear);
    auto* spin = new QSpinBox(this);
    spin->setRange(limits.minimum, limits.maximum);
    spin->setAccessibleName(PairNames[std::size_t(pairOf(b))] + (isFromBox(b) ? u" od"_s : u" do"_s));
    spin->setToolTip(spin->accessibleName());
    spin->setContextMenuPolicy(Qt::NoContextMenu);
    spin->installEventFilter(this);
    spin->findChild<QLineEdit*>()->installEventFilter(this);
    // Room for the pair's digits and the arrows, no more.
    spin->setFixedWidth(spin->fontMetrics().horizontalAdvance(QString(limits.digits, u'0')) + 30);
    m_range[std::size_t(b)] = spin;
    connect(spin, &QSpinBox::valueChanged, this, [this, b](int value) { rangeChanged(b, value); });
    return spin;
}

// Indexing by column - Col::Custom1 relies on Custom1 to Custom3 being consecutive, so Custom3
// maps to m_custom[2]. The genre, country and any other column give nullptr.
QLineEdit* FilterBar::textBox(int column) const
{
    switch (column) {
    case Col::Title:
        return m_title;
    case Col::Director:
        return m_director;
    case Col::Custom1:
    case Col::Custom2:
    case Col::Custom3:
        return m_custom[column - Col::Custom1];
    case Col::Note:
        return m_note;
    default:
        return nullptr;
    }
}

// Hidden controls keep their values in m_state. With both ratings on, the second rating pair
// replaces the radio buttons. The watched month and year pairs need both the watched setting and
// its with-date setting.
void FilterBar::applySettings(const Settings& s)
{
    m_state.bothRatings = s.obe_hodnoceni;
    m_csfd->setVisible(!s.obe_hodnoceni);
    m_imdb->setVisible(!s.obe_hodnoceni);
    m_pairRow[std::size_t(RangePair::Rating2)]->setVisible(s.obe_hodnoceni);
    m_pairRow[std::size_t(RangePair::Own)]->setVisible(s.moje_hodnoceni);
    for (QWidget* w : {static_cast<QWidget*>(m_watched), static_cast<QWidget*>(m_watchedLabel)})
        w->setVisible(s.zhlednuto);
    m_state.watchedWithDates = s.zhlednuto_s_datem;
    for (RangePair pair : {RangePair::WatchedMonth, RangePair::WatchedYear})
        m_pairRow[std::size_t(pair)]->setVisible(s.zhlednuto && s.zhlednuto_s_datem);
    m_addedRow->setVisible(s.sloupec_pridano);
    m_custom[0]->setVisible(s.vlastni1);
    m_custom[1]->setVisible(s.vlastni2);
    m_custom[2]->setVisible(s.vlastni3);
    for (auto [box, name] :
         {std::pair{m_custom[0], s.vlastni1_nazev}, std::pair{m_custom[1], s.vlastni2_nazev},
          std::pair{m_custom[2], s.vlastni3_nazev}}) {
        box->setAccessibleName(name);
        box->setPlaceholderText(name);
    }
    m_note->setVisible(s.poznamka);
    // The radio checks are written under m_showing, so their toggled handler neither changes the
    // state nor emits.
    m_showing = true;
    m_csfd->setChecked(m_state.ratingColumn == Col::CsfdRating);
    m_imdb->setChecked(m_state.ratingColumn == Col::ImdbRating);
    m_showing = false;
}

// The state is reset first. The boxes are then cleared under m_showing, so their handlers write
// the empty texts and addedAgeOn = false without emitting. The method itself emits no
// filtersChanged.
void FilterBar::resetAll()
{
    resetFilters(m_state);
    m_showing = true;
    for (QLineEdit* box :
         {m_title, m_director, m_custom[0], m_custom[1], m_custom[2], m_note, m_genres, m_countries})
        box->clear();
    m_addedAge->setChecked(false);
    m_showing = false;
    showRanges();
    showTriStates();
}

// The title box is one pixel narrower than its column but never under 20 px: a 150-px column gives
// 149, and a 10-px column gives 20.
void FilterBar::followColumns(int titleWidth, int genresWidth, int directorWidth, int countryWidth)
{
    m_title->setFixedWidth(std::max(20, titleWidth - 1));
    m_genres->setFixedWidth(genresWidth);
    m_director->setFixedWidth(directorWidth);
    m_countries->setFixedWidth(countryWidth);
}

// Unchanged text returns early, so the filters are not applied again for nothing.
void FilterBar::setActorFilter(const QString& text)
{
    if (m_state.actors == text)
        return;
    m_state.actors = text;
    emit filtersChanged();
}

void FilterBar::switchRatingDatabase()
{
    (m_csfd->isChecked() ? m_imdb : m_csfd)->click();
}

void FilterBar::showAccelerator(const QString& richCaption)
{
    m_watchedLabel->setText(richCaption);
}

void FilterBar::typeIntoTitle(const QString& text)
{
    m_title->setText(text);
    m_title->setFocus();
    // The cursor goes to the end so that further typing appends after the first character.
    m_title->setCursorPosition(int(text.size()));
}

void FilterBar::focusRangeBox(RangeBox box)
{
    QSpinBox* spin = m_range[std::size_t(box)];
    // A pair hidden by the settings is skipped. isVisibleTo(this) judges visibility relative to
    // the bar, so the test does not depend on whether the bar itself is shown.
    if (!spin->isVisibleTo(this))
        return;
    spin->setFocus();
    spin->selectAll();
}

// Only the state and the box text change here; nothing is emitted. The cursor is put at 0 so that
// a long list shows its start.
void FilterBar::setPickerSelection(bool genres, const NameSelection& selection)
{
    QLineEdit* box = genres ? m_genres : m_countries;
    (genres ? m_state.genres : m_state.countries) = selection;
    box->setText(selection.boxText());
    box->setToolTip(selection.boxText());
    box->setCursorPosition(0);
}

void FilterBar::stepTriState(TriStateBox* box)
{
    // The box emits its own stepped signal, so the step goes through the same handler as a mouse
    // click.
    box->setState(nextTriState(box->state()));
    emit box->stepped(box->state());
}

void FilterBar::rangeChanged(RangeBox b, int value)
{
    // showRanges writes every box under m_showing, so those writes never count as edits.
    if (m_showing)
        return;
    const RangePair pair = pairOf(b);
    // The rating boxes react only to the user, who has them focused.
    if ((pair == RangePair::Rating || pair == RangePair::Rating2) && !m_range[std::size_t(b)]->hasFocus())
        return;
    // changeTo also receives whether a digit was typed into this pair's To box, so it can tell
    // typing apart from arrows and the mouse.
    const RangeReaction reaction = isFromBox(b) ? changeFrom(m_state, b, value)
                                                : changeTo(m_state, b, value, m_typed[std::size_t(pair)]);
    react(b, reaction);
}

void FilterBar::react(RangeBox b, RangeReaction reaction)
{
    const RangePair pair = pairOf(b);
    switch (reaction) {
    case RangeReaction::Ignored:
        return;
    case RangeReaction::Apply:
        // All boxes are redrawn, because the rule may have moved the pair's other box as well.
        showRanges();
        emit filtersChanged();
        return;
    case RangeReaction::WaitForTyping: {
        // Reset_casovace (restart the timer): only the last keystroke's delay corrects the pair.
        const int round = ++m_typingRound[std::size_t(pair)];
        // For example, typing "1" and then "9" in quick succession makes rounds 1 and 2. The first
        // callback sees 1 ≠ 2 and returns; only the second one corrects the pair, using whatever
        // the To box (index 2p+1) holds by then.
        m_clock.after(TypingDelayMs, this, [this, pair, round] {
            if (round != m_typingRound[std::size_t(pair)])
                return;
            correctRange(m_state, pair, m_range[std::size_t(pair) * 2 + 1]->value());
            showRanges();
            emit filtersChanged();
        });
        return;
    }
    }
}

bool FilterBar::markWatched(FilmList& films, const PlayedFilm& played)
{
    // When the call returns false the film is gone and nothing changes on screen. Otherwise the
    // boxes show the widened range. The method does not emit filtersChanged.
    if (!Oznacit_sledovany_za_zhlednuty(films, played, m_state, m_clock.now().date()))
        return false;
    showRanges();
    return true;
}

void FilterBar::showRanges()
{
    // m_showing stops each setValue from coming back through rangeChanged. setValue also clamps
    // the value to the box's own range.
    m_showing = true;
    for (int b = 0; b < int(m_range.size()); ++b)
        m_range[std::size_t(b)]->setValue(boxValue(m_state, RangeBox(b)));
    m_showing = false;
}

// setState emits nothing, so refreshing the boxes cannot start the stepped handler again. The
// tooltip goes on both the box and its label.
void FilterBar::showTriStates()
{
    m_watched->setState(m_state.watched);
    m_hd->setState(m_state.hd);
    m_series->setState(m_state.series);
    for (QWidget* w : {static_cast<QWidget*>(m_watched), static_cast<QWidget*>(m_watchedLabel)})
        w->setToolTip(watchedHint(m_state.watched));
    for (QWidget* w : {static_cast<QWidget*>(m_hd), static_cast<QWidget*>(m_hdLabel)})
        w->setToolTip(hdHint(m_state.hd));
    for (QWidget* w : {static_cast<QWidget*>(m_series), static_cast<QWidget*>(m_seriesLabel)})
        w->setToolTip(seriesHint(m_state.series));
    m_watched->setAccessibleName(u"Zhl."_s);
    m_hd->setAccessibleName(u"HD"_s);
    m_series->setAccessibleName(u"S"_s);
}

// A match is either the spin box or its direct child, which is the inner line edit. When nothing
// matches, RangeBox(-1) is returned and callers test int(range) >= 0. widget must not be null.
RangeBox FilterBar::boxOf(const QObject* widget) const
{
    for (int b = 0; b < int(m_range.size()); ++b) {
        const QSpinBox* spin = m_range[std::size_t(b)];
        if (widget == spin || widget->parent() == spin)
            return RangeBox(b);
    }
    return RangeBox(-1);
}

// Tab, Backtab and a bare modifier key never open the picker. Any other key opens it unless Alt,
// Ctrl or Meta is held, so Shift with a letter opens it.
bool FilterBar::opensPicker(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    default:
        return !(key.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
    }
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event)
{
    const RangeBox range = boxOf(watched);
    const bool isRange = int(range) >= 0;
    auto* edit = qobject_cast<QLineEdit*>(watched);

    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The middle button is swallowed for press, release and double click, but only the press
        // acts. A picker box is not cleared here; the clearing is requested through pickerCleared.
        if (mouse->button() == Qt::MiddleButton && edit && !isRange) {
            // Clears the box; on X11 the press would otherwise paste the primary selection.
            if (event->type() == QEvent::MouseButtonPress) {
                if (edit == m_genres || edit == m_countries) {
                    emit pickerCleared(edit == m_genres);
                } else {
                    edit->clear();
                }
            }
            return true;
        }
        // The right button focuses the box and resets it. showRanges runs after react because the
        // Ignored and WaitForTyping reactions do not redraw the boxes.
        if (mouse->button() == Qt::RightButton && isRange) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_range[std::size_t(range)]->setFocus();
                react(range, resetRangeBox(m_state, range));
                showRanges();
            }
            return true;
        }
        // Pressing on a To box clears its typed flag, so its next changes count as arrow or mouse
        // steps until a digit is typed again.
        if (event->type() == QEvent::MouseButtonPress && isRange && !isFromBox(range))
            m_typed[std::size_t(pairOf(range))] = false;
        // A left press opens the picker and is swallowed, so the read-only box does not take the
        // click.
        if (event->type() == QEvent::MouseButtonPress && (edit == m_genres || edit == m_countries) &&
            mouse->button() == Qt::LeftButton) {
            emit pickerRequested(edit == m_genres);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (edit == m_genres || edit == m_countries) {
            // Tab walks past the box, and modifiers alone or with Alt or Ctrl belong to the window.
            if (!opensPicker(*key))
                return false;
            // Escape is swallowed without opening the picker.
            if (key->key() != Qt::Key_Escape)
                emit pickerRequested(edit == m_genres);
            return true;
        }
        if (isRange) {
            const std::size_t pair = std::size_t(pairOf(range));
            // Enter moves from a From box to its To box. From a To box it hands the focus to the
            // grid.
            if (enter) {
                if (isFromBox(range))
                    m_range[pair * 2 + 1]->setFocus();
                else
                    emit focusGridRequested();
                return true;
            }
            // Space is always swallowed in a range box. Only a From box may move on, and only if
            // fromBoxSpaceTarget returns a target.
            if (key->key() == Qt::Key_Space) {
                // Space with the grid's modifiers goes on from a From box to its To box.
                if (isFromBox(range)) {
                    if (const auto target = fromBoxSpaceTarget(range, key->modifiers()))
                        focusRangeBox(*target);
                }
                return true;
            }
            QLineEdit* line = m_range[std::size_t(range)]->findChild<QLineEdit*>();
            const bool character = !key->text().isEmpty() && key->text().at(0).isPrint();
            const int digits = rangeLimits(range, m_state.currentYear).digits;
            // Printable characters and Backspace are swallowed when the inner line edit already
            // holds `digits` or more characters, nothing is selected and the event is on the line
            // edit itself. For example, with a four-digit year box showing 1995, a fifth digit is
            // dropped.
            if ((character || key->key() == Qt::Key_Backspace) && !line->hasSelectedText() &&
                line->text().size() >= digits && watched == line)
                return true;
            // A single digit typed into a To box sets the flag that changeTo reads.
            if (key->text().size() == 1 && key->text().at(0).isDigit() && !isFromBox(range))
                m_typed[pair] = true;
            break;
        }
        if (watched == m_addedDays && enter) {
            emit focusGridRequested();
            return true;
        }
        if (edit && (edit == m_title || edit == m_director)) {
            if (enter) {
                emit focusGridRequested();
                return true;
            }
            // Only the paste shortcut with a web address on the clipboard is taken over; any other
            // paste goes into the box as usual.
            if (key->matches(QKeySequence::Paste) && isUrlText(QApplication::clipboard()->text())) {
                emit pasteRequested();
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    // Every event not handled above goes on to QWidget's own filter.
    return QWidget::eventFilter(watched, event);
}

} // namespace vidorka
