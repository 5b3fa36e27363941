/*
 * Builds the settings dialog as group boxes in two columns, with the web-account and
 * clipboard-template groups below them and Create launcher and OK buttons outside the scroll area.
 * Each control takes its first value from m_logic and sends each change straight back to it, so
 * nothing is gathered when the dialog is closed. showDialog opens the logic, and done closes it
 * once and emits closed. Enter and Esc both accept the dialog unless a text field has focus. Size
 * and placement are worked out on the first show, when the real font sizes are known.
 */
#include "app/ui/Nastaveni_f.h"

#include "browsing/GridRules.h"
#include "core/Settings.h"
#include "core/ui/Looks.h"
#include "core/ui/ScreenFit.h"
#include "output/ui/TemplateEditorGroup.h"
#include "sync/ui/WebAccountGroup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// Client area of the design; Qt's fonts may need more, never less.
constexpr QSize DesignSize(649, 715);

// Every '&' is dropped and the ends are trimmed: "Ukládat seznam po " becomes "Ukládat seznam po".
QString plain(QStringView caption)
{
    return caption.toString().remove(u'&').trimmed();
}

// The same widget is returned, so it can be made, named and stored in one expression.
template <typename W> W* named(W* widget, QStringView name)
{
    widget->setAccessibleName(plain(name));
    return widget;
}

QGroupBox* group(QStringView caption, QWidget* parent)
{
    return named(new QGroupBox(caption.toString(), parent), caption);
}

QLabel* label(QStringView caption, QWidget* parent)
{
    return named(new QLabel(caption.toString(), parent), caption);
}

QRadioButton* radio(QStringView caption, QWidget* parent)
{
    return named(new QRadioButton(caption.toString(), parent), caption);
}

// The range is set before the value because a new QSpinBox allows only 0 to 99: setting 1500 first
// would be clamped to 99.
QSpinBox* spin(int minimum, int maximum, int value, QStringView name, QWidget* parent)
{
    auto* box = named(new QSpinBox(parent), name);
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

bool isTextField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// A radio pair or triple: index i checked when value == i; forwards the chosen index.
template <std::size_t N>
void radioRow(const std::array<QRadioButton*, N>& buttons, int value, QObject* context,
              std::function<void(int)> chosen)
{
    // A value outside 0 to N-1 leaves no button checked. The buttons are checked before they are
    // connected, so the first state is not sent back. When the choice moves, the button being
    // unchecked reports false and is ignored, so only the new index is forwarded.
    for (std::size_t i = 0; i < N; ++i) {
        buttons[i]->setChecked(int(i) == value);
        QObject::connect(buttons[i], &QRadioButton::toggled, context, [i, chosen](bool on) {
            if (on)
                chosen(int(i));
        });
    }
}

} // namespace

// The look at construction is kept in m_startLook, and showEvent widens the dialog for that look.
// A missing account or templates group is replaced by a disabled, empty group with the same
// caption.
SettingsDialog::SettingsDialog(Settings& settings, Prompter& prompter, SettingsDialogHost& host,
                               LauncherSetup launcher, Groups groups, QWidget* parent)
    : QDialog(parent), m_logic(settings, prompter, host, std::move(launcher)), m_startLook(settings.vzhled),
      m_groups(groups)
{
    setWindowTitle(SettingsTexts::Caption.toString());
    setAccessibleName(SettingsTexts::Caption.toString());

    auto* left = new QVBoxLayout;
    for (QGroupBox* g : {buildStartGroup(), buildFilesGroup(), buildFileListGroup(), buildRememberGroup(),
                         buildHdGroup(), buildCsfdGroup(), buildHoverGroup()})
        left->addWidget(g);
    left->addStretch();
    auto* right = new QVBoxLayout;
    for (QGroupBox* g : {buildAutomaticGroup(), buildMissingGroup(), buildColumnsGroup(), buildWheelGroup(),
                         buildUpdateGroup(), buildOtherGroup()})
        right->addWidget(g);
    right->addStretch();

    QWidget* account = m_groups.account;
    if (!account) {
        account = group(u"Propojení s webovou verzí Vidorky", this);
        account->setEnabled(false);
    }
    QWidget* templates = m_groups.templates;
    if (!templates) {
        templates = group(u"Šablona pro filmy kopírované do schránky", this);
        templates->setEnabled(false);
    }
    // Reparenting leaves the widgets hidden, and the template editors were hidden on purpose, so
    // both are shown again here.
    account->setParent(this);
    templates->setParent(this);
    account->show();
    templates->show();

    auto* columns = new QGridLayout;
    columns->addLayout(left, 0, 0);
    columns->addLayout(right, 0, 1);
    columns->addWidget(account, 1, 0);
    columns->addWidget(templates, 1, 1);

    m_launcher =
        named(new QPushButton(SettingsTexts::CreateLauncher.toString(), this), SettingsTexts::CreateLauncher);
    m_ok = named(new QPushButton(SettingsTexts::Ok.toString(), this), SettingsTexts::Ok);

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_launcher, &QPushButton::clicked, this, [this] {
        m_logic.createLauncher();
        m_ok->setFocus();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_launcher);
    buttons->addStretch();
    buttons->addWidget(m_ok);

    // The groups scroll when the screen is lower than the dialog; the buttons stay in view.
    auto* content = new QWidget;
    content->setLayout(columns);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(content);
    // Enter closes the dialog wherever it is pressed (see keyPressEvent), also on a button; no
    // button may look like the one Enter presses.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setAccessibleName(SettingsTexts::Caption.toString());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll, 1);
    layout->addLayout(buttons);
}

QCheckBox* SettingsDialog::toggleBox(Toggle toggle) const
{
    return m_toggles[std::size_t(toggle)];
}

// The box is checked before it is connected, so its first state is not written back. Each Toggle
// has one slot in m_toggles.
QCheckBox* SettingsDialog::addToggle(Toggle toggle, QStringView caption, QWidget* parent)
{
    auto* box = named(new QCheckBox(caption.toString(), parent), caption);
    box->setChecked(m_logic.toggle(toggle));
    connect(box, &QCheckBox::toggled, this, [this, toggle](bool on) { m_logic.setToggle(toggle, on); });
    m_toggles[std::size_t(toggle)] = box;
    return box;
}

QCheckBox* SettingsDialog::addColumn(ColumnToggle column, QStringView caption, QWidget* parent)
{
    auto* box = named(new QCheckBox(caption.toString(), parent), caption);
    box->setChecked(m_logic.column(column));
    connect(box, &QCheckBox::toggled, this, [this, column](bool on) { m_logic.setColumn(column, on); });
    m_columns[std::size_t(column)] = box;
    return box;
}

QGroupBox* SettingsDialog::buildStartGroup()
{
    QGroupBox* g = group(u"Po spuštění", this);
    const std::array<QRadioButton*, 2> buttons = {radio(u"Otevřít poslední seznam", g),
                                                  radio(u"Nabídnout otevřené seznamy", g)};
    // Index 1, offering the open lists, stands for the toggle switched on.
    radioRow(buttons, m_logic.toggle(Toggle::OfferOpenLists) ? 1 : 0, this,
             [this](int i) { m_logic.setToggle(Toggle::OfferOpenLists, i == 1); });
    auto* l = new QVBoxLayout(g);
    for (QRadioButton* b : buttons)
        l->addWidget(b);
    return g;
}

QGroupBox* SettingsDialog::buildFilesGroup()
{
    QGroupBox* g = group(u"Soubory", this);
    m_fileOrder = {radio(u"Řadit od nejmenších", g), radio(u"Řadit od největších", g)};
    // The index of the checked button is razeni_souboru itself.
    radioRow(m_fileOrder, m_logic.settings().razeni_souboru, this,
             [this](int i) { m_logic.setFileOrder(i); });
    auto* l = new QVBoxLayout(g);
    for (QRadioButton* b : m_fileOrder)
        l->addWidget(b);
    l->addWidget(addToggle(Toggle::PreferPlayed, u"Upřednostnit přehrané", g));
    return g;
}

QGroupBox* SettingsDialog::buildFileListGroup()
{
    QGroupBox* g = group(u"Zobrazovat soubory", this);
    auto* l = new QHBoxLayout(g);
    l->addWidget(addToggle(Toggle::ShowPath, u"S cestou", g));
    l->addWidget(addToggle(Toggle::ShowSize, u"S velikostí", g));
    return g;
}

QGroupBox* SettingsDialog::buildRememberGroup()
{
    QGroupBox* g = group(u"Pamatovat", this);
    auto* l = new QGridLayout(g);
    l->addWidget(addToggle(Toggle::RememberPosition, u"Pozici okna", g), 0, 0);
    l->addWidget(addToggle(Toggle::RememberSize, u"Velikost okna", g), 0, 1);
    l->addWidget(addToggle(Toggle::RememberFilters, u"Filtry (do ukončení programu)", g), 1, 0);
    l->addWidget(addToggle(Toggle::RememberSort, u"Řazení", g), 1, 1);
    return g;
}

QGroupBox* SettingsDialog::buildHdGroup()
{
    QGroupBox* g = group(u"Jako HD brát", this);
    const Settings& s = m_logic.settings();
    // Key presses in both boxes go through eventFilter.
    m_hdFilm = spin(1000, 50000, s.HD_film_min, u"Filmy velké minimálně", g);
    m_hdSeries = spin(500, 25000, s.HD_serial_min, u"Seriály velké minimálně", g);
    auto* l = new QGridLayout(g);
    int row = 0;
    for (auto [box, caption] : {std::pair{m_hdFilm, u"Filmy velké minimálně"_s},
                                std::pair{m_hdSeries, u"Seriály velké minimálně"_s}}) {
        box->installEventFilter(this);
        l->addWidget(label(caption, g), row, 0);
        l->addWidget(box, row, 1);
        l->addWidget(label(u"MB", g), row, 2);
        ++row;
    }
    connect(m_hdFilm, &QSpinBox::valueChanged, this, [this](int v) { m_logic.setHdFilmMin(v); });
    connect(m_hdSeries, &QSpinBox::valueChanged, this, [this](int v) { m_logic.setHdSeriesMin(v); });
    return g;
}

QGroupBox* SettingsDialog::buildCsfdGroup()
{
    QGroupBox* g = group(u"Moje hodnocení na ČSFD", this);
    // This box is always off and disabled.
    auto* download = named(new QCheckBox(u"Stahovat - bohužel kvůli změně ČSFD nejde"_s, g),
                           u"Stahovat - bohužel kvůli změně ČSFD nejde");
    download->setChecked(false);
    download->setEnabled(false);
    m_login = named(new QLineEdit(m_logic.loginText(), g), u"Login:");
    m_password = named(new QLineEdit(m_logic.passwordText(), g), u"Heslo:");
    m_password->setEchoMode(QLineEdit::Password);
    m_login->setToolTip(m_logic.loginText());
    // Whether the password field is usable is left to the logic, and it is asked again after each
    // change of login.
    m_password->setEnabled(m_logic.passwordEnabled());
    connect(m_login, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_logic.loginChanged(text);
        m_login->setToolTip(text);
        m_password->setEnabled(m_logic.passwordEnabled());
    });
    connect(m_password, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_logic.passwordChanged(text); });
    // Enter in the login moves on to the password field only when that field is enabled.
    connect(m_login, &QLineEdit::returnPressed, this, [this] {
        if (m_password->isEnabled())
            m_password->setFocus();
    });

    auto* l = new QGridLayout(g);
    l->addWidget(download, 0, 0, 1, 2);
    l->addWidget(label(u"Pokud chcete přihlašovací údaje ukládat:", g), 1, 0, 1, 2);
    l->addWidget(label(u"Login:", g), 2, 0);
    l->addWidget(m_login, 2, 1);
    l->addWidget(label(u"Heslo:", g), 3, 0);
    l->addWidget(m_password, 3, 1);
    l->addWidget(addColumn(ColumnToggle::OwnRating, u"Zobrazovat", g), 4, 0, 1, 2);
    return g;
}

QGroupBox* SettingsDialog::buildHoverGroup()
{
    QGroupBox* g = group(u"Řádek pod myší", this);
    // The trailing spaces leave room for the swatch icon that showColour puts on the right.
    m_colour = named(new QPushButton(u"Barvou     "_s, g), u"Barvou");
    m_colour->setAutoDefault(false);
    showColour();
    connect(m_colour, &QPushButton::clicked, this, &SettingsDialog::chooseColour);
    m_hoverDelay = named(new QComboBox(g), u"Řádek pod myší");
    m_hoverDelay->addItems({u"Nepřecházet na něj"_s, u"Přejít na něj po 250ms"_s, u"Přejít na něj po 500ms"_s,
                            u"Přejít na něj po 1000ms"_s});
    // An out-of-range setting still selects an item: 7 shows item 3, and -1 shows item 0.
    m_hoverDelay->setCurrentIndex(std::clamp(m_logic.settings().prejit_na_radek_pod_mysi, 0, 3));
    connect(m_hoverDelay, &QComboBox::currentIndexChanged, this, [this](int i) { m_logic.setHoverDelay(i); });
    auto* l = new QGridLayout(g);
    l->addWidget(addToggle(Toggle::HighlightRow, u"Označovat", g), 0, 0);
    l->addWidget(m_colour, 0, 1);
    l->addWidget(m_hoverDelay, 1, 0, 1, 2);
    return g;
}

QGroupBox* SettingsDialog::buildAutomaticGroup()
{
    QGroupBox* g = group(u"Automaticky", this);
    m_periodicMinutes = spin(1, 60, m_logic.settings().automaticky_ukladat_po, u"Ukládat seznam po", g);
    connect(m_periodicMinutes, &QSpinBox::valueChanged, this,
            [this](int v) { m_logic.setPeriodicSaveMinutes(v); });
    auto* l = new QGridLayout(g);
    l->addWidget(addToggle(Toggle::SaveOnClose, u"Uložit seznam při zavření", g), 0, 0, 1, 3);
    auto* periodic = addToggle(Toggle::PeriodicSave, u"Ukládat seznam po ", g);
    l->addWidget(periodic, 1, 0);
    l->addWidget(m_periodicMinutes, 1, 1);
    l->addWidget(label(u"min", g), 1, 2);
    l->addWidget(addToggle(Toggle::MarkWatched, u"Označit zhlédnutý film", g), 2, 0, 1, 3);
    return g;
}

QGroupBox* SettingsDialog::buildMissingGroup()
{
    QGroupBox* g = group(u"Kontrola souborů - pokud neexistuje", this);
    m_missing = {radio(u"Neodebírat", g), radio(u"Zeptat se", g), radio(u"Automaticky odebrat", g)};
    m_removeFilm = named(new QCheckBox(u"Po posledním odebrat film"_s, g), u"Po posledním odebrat film");
    showMissing();
    for (std::size_t i = 0; i < m_missing.size(); ++i) {
        // The logic may change the sub-option along with the choice, so the controls are drawn
        // again from it.
        connect(m_missing[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            m_logic.chooseMissing(MissingChoice(i));
            showMissing();
        });
    }
    connect(m_removeFilm, &QCheckBox::toggled, this, [this](bool on) {
        m_logic.setRemoveFilmAfterLast(on);
        showMissing();
    });
    auto* l = new QGridLayout(g);
    l->addWidget(m_missing[0], 0, 0);
    l->addWidget(m_missing[1], 0, 1);
    l->addWidget(m_missing[2], 1, 0);
    l->addWidget(m_removeFilm, 1, 1);
    l->addWidget(addToggle(Toggle::OnlyConnectedDisk, u"Pokud je disk připojen", g), 2, 0, 1, 2);
    return g;
}

// Signals are blocked so that redrawing does not call the handlers again. Checking the chosen
// button unchecks the others in its group, and their false toggles are ignored.
void SettingsDialog::showMissing()
{
    const QSignalBlocker blockSub(m_removeFilm);
    m_removeFilm->setChecked(m_logic.removeFilmAfterLast());
    QRadioButton* chosen = m_missing[std::size_t(m_logic.missingChoice())];
    const QSignalBlocker blockChosen(chosen);
    chosen->setChecked(true);
}

QGroupBox* SettingsDialog::buildColumnsGroup()
{
    QGroupBox* g = group(u"Zobrazovat", this);
    auto* l = new QGridLayout(g);
    l->addWidget(addColumn(ColumnToggle::OriginalTitle, u"Originální název filmu", g), 0, 0, 1, 2);
    l->addWidget(addColumn(ColumnToggle::BothRatings, u"Hodnocení z ČSFD i IMDb", g), 1, 0, 1, 2);
    l->addWidget(addColumn(ColumnToggle::Watched, u"Sloupec Zhlédnuto", g), 2, 0);
    l->addWidget(addColumn(ColumnToggle::WatchedDates, u"s datem", g), 2, 1);
    l->addWidget(addColumn(ColumnToggle::Added, u"Sloupec Přidáno", g), 3, 0, 1, 2);
    const std::array customs = {ColumnToggle::Custom1, ColumnToggle::Custom2, ColumnToggle::Custom3};
    // The custom columns take grid rows 4 to 6, so Poznámka goes to row 7.
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = addColumn(customs[std::size_t(i)], u"Sloupec", g);
        auto* field = new QLineEdit(m_logic.customCaption(i), g);
        // The field's hint is its text; its name says which column it captions.
        field->setToolTip(field->text());
        field->setAccessibleName(u"Sloupec %1"_s.arg(i + 1));
        box->setAccessibleName(u"Sloupec %1"_s.arg(i + 1));
        connect(field, &QLineEdit::textChanged, this, [this, field, i](const QString& text) {
            m_logic.setCustomCaption(i, text);
            field->setToolTip(text);
        });
        m_captions[std::size_t(i)] = field;
        l->addWidget(box, 4 + i, 0);
        l->addWidget(field, 4 + i, 1);
    }
    l->addWidget(addColumn(ColumnToggle::Note, u"Sloupec Poznámka", g), 7, 0, 1, 2);
    return g;
}

QGroupBox* SettingsDialog::buildWheelGroup()
{
    QGroupBox* g = group(u"Rolovat", this);
    const std::array<QRadioButton*, 2> buttons = {radio(u"Pouze pohled", g),
                                                  radio(u"Po filmu (kolečko = šipky)", g)};
    radioRow(buttons, m_logic.toggle(Toggle::WheelMovesRow) ? 1 : 0, this,
             [this](int i) { m_logic.setToggle(Toggle::WheelMovesRow, i == 1); });
    auto* l = new QHBoxLayout(g);
    for (QRadioButton* b : buttons)
        l->addWidget(b);
    return g;
}

QGroupBox* SettingsDialog::buildUpdateGroup()
{
    QGroupBox* g = group(u"Aktualizace", this);
    const std::array<QRadioButton*, 3> buttons = {radio(u"Automaticky", g), radio(u"Ptát se", g),
                                                  radio(u"Ruční (O programu...)", g)};
    radioRow(buttons, m_logic.settings().aktualizace, this, [this](int i) { m_logic.setUpdateMode(i); });
    auto* l = new QHBoxLayout(g);
    for (QRadioButton* b : buttons)
        l->addWidget(b);
    return g;
}

QGroupBox* SettingsDialog::buildOtherGroup()
{
    QGroupBox* g = group(u"Ostatní", this);
    m_looks = named(new QComboBox(g), u"Vzhled:");
    for (QStringView name : LookNames)
        m_looks->addItem(lookCaption(name), name.toString());
    // A look that is not in the list selects the first item.
    m_looks->setCurrentIndex(std::max(0, m_looks->findData(m_logic.settings().vzhled)));
    connect(m_looks, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_logic.chooseLook(m_looks->itemData(index).toString()); });
    auto* l = new QGridLayout(g);
    l->addWidget(addToggle(Toggle::Backups, u"Zálohovat", g), 0, 0, 1, 2);
    l->addWidget(addToggle(Toggle::AskForRating, u"Po zhlédnutí vyzvat k ohodnocení", g), 1, 0, 1, 2);
    QLabel* caption = label(u"Vzhled:", g);
    caption->setBuddy(m_looks);
    l->addWidget(caption, 2, 0);
    l->addWidget(m_looks, 2, 1);
    return g;
}

void SettingsDialog::chooseColour()
{
    const Rgb current = colourFromSetting(m_logic.settings().barva_radku_pod_mysi);
    const QColor chosen =
        QColorDialog::getColor(QColor(current.red, current.green, current.blue), this, plain(u"Barvou"));
    // A cancelled colour dialog returns an invalid colour, which leaves the setting as it was.
    if (!chosen.isValid())
        return;
    m_logic.setHoverColour(hoverSettingFromRgb(chosen.red(), chosen.green(), chosen.blue()));
    showColour();
}

void SettingsDialog::showColour()
{
    const Rgb c = colourFromSetting(m_logic.settings().barva_radku_pod_mysi);
    QPixmap swatch(16, 16);
    swatch.fill(QColor(c.red, c.green, c.blue));
    m_colour->setIcon(QIcon(swatch));
    m_colour->setLayoutDirection(Qt::RightToLeft);
}

// The logic is opened before anything is shown. The dialog is centred on the main window's frame,
// and fitToScreen then pulls it back onto the screen.
void SettingsDialog::showDialog()
{
    m_logic.open();
    m_open = true;
    // The main window is disabled while the dialog is open; its child window must not follow it.
    setEnabled(true);
    show();
    if (const QWidget* main = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(main->frameGeometry().center());
        move(frame.topLeft());
    }
    fitToScreen(this);
    raise();
    activateWindow();
    focusFirstField();
}

void SettingsDialog::Upozornit_na_registracni_udaje()
{
    if (m_groups.account)
        m_groups.account->Upozornit_na_registracni_udaje();
}

void SettingsDialog::showCredentials(const QString& login, const QString& password)
{
    // Through the fields' own signals, so the logic marks the change as the user's.
    m_login->setText(login);
    m_password->setText(password);
}

// QDialog::done may run more than once. m_open makes sure the logic is closed and closed is
// emitted only once per opening. The password is refilled with its signals blocked, so the logic
// does not take the refill as an edit.
void SettingsDialog::done(int result)
{
    QDialog::done(result);
    if (!m_open)
        return;
    m_open = false;
    m_logic.close();
    // Closing may have emptied "Heslo:".
    const QSignalBlocker block(m_password);
    m_password->setText(m_logic.passwordText());
    emit closed();
}

// Esc accepts too, just as Enter does.
void SettingsDialog::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    // Text fields keep Enter and Esc to themselves.
    if (isTextField(focusWidget()))
        return;
    accept();
}

// The key is sorted into Backspace, Delete, a printable character or other, and hdKeySwallowed
// decides from the box's text and selection. A true result drops the press before the spin box
// sees it.
bool SettingsDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QSpinBox*>(watched);
    if (box && (box == m_hdFilm || box == m_hdSeries) && event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        HdKey key = HdKey::Other;
        if (keyEvent->key() == Qt::Key_Backspace)
            key = HdKey::Backspace;
        else if (keyEvent->key() == Qt::Key_Delete)
            key = HdKey::Delete;
        else if (!keyEvent->text().isEmpty() && keyEvent->text().front().isPrint())
            key = HdKey::Character;
        const auto* edit = box->findChild<QLineEdit*>();
        if (hdKeySwallowed(box->text(), edit && edit->hasSelectedText(), key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The wanted size is the content plus a vertical scroll bar's width, the button row with three
// spacings, and the margins, and it is never below DesignSize. For example, content of 600 x 900
// with a 17-pixel scroll bar and 18 pixels of side margins is 635 wide and is raised to 649.
// Finally the size is cut to the largest client area that fits the work area.
void SettingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The whole content when the screen has room for it, else as much as fits: the rest scrolls.
    const QSize content =
        m_scroll->widget()->sizeHint() + QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0);
    const QSize buttons(0, m_ok->sizeHint().height() + 3 * layout()->spacing());
    const QMargins margins = layout()->contentsMargins();
    const QSize wanted =
        (content + buttons + QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
            .expandedTo(DesignSize);
    if (isOwnLook(m_startLook))
        widenForLook(this);
    resize(wanted.boundedTo(largestClientSize(workAreaOf(this))));
    fitToScreen(this);
}

// The walk starts after the content widget and stops if the chain comes back to it. Only enabled,
// visible widgets inside the content that take Tab focus count, and the scroll area brings the
// chosen one into view.
void SettingsDialog::focusFirstField()
{
    // The first field of the first group, not the first button of the web-account group.
    for (QWidget* w = m_scroll->widget()->nextInFocusChain(); w && w != m_scroll->widget();
         w = w->nextInFocusChain()) {
        if (m_scroll->widget()->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            m_scroll->ensureWidgetVisible(w);
            return;
        }
    }
}

} // namespace vidorka
