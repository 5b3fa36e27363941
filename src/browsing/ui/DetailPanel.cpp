/*
 * Builds the film detail panel and fills it from one film row at a time. showFilm takes a row from
 * 1 to filmCount, asks detailContent for everything shown, keeps the result in m_content for the
 * buttons, fills the title, actors, plot, note, files and poster, and hands the cast to the
 * CastSidebar. clear empties all of it, resets the row to 0 and disables the controls. The
 * note/files splitter keeps its widths through m_splitterRules and saves the resulting setting in
 * poznamka_zmena_sirky after every double-click or drag.
 */
#include "browsing/ui/DetailPanel.h"

#include "browsing/GridMouse.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/WebButton.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Settings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// The poster box's fixed size in pixels; larger posters are scaled to fit inside it.
constexpr int PosterWidth = 128;
constexpr int PosterHeight = 180;

// The splitter between the note and the files box; a double-click on its handle restores the note
// box's default width.
class NoteFilesSplitter final : public QSplitter
{
public:
    explicit NoteFilesSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}
    std::function<void()> onDoubleClick;

protected:
    QSplitterHandle* createHandle() override
    {
        // Every handle the splitter creates is this subclass, so a double-click anywhere on a
        // handle reaches onDoubleClick.
        class Handle final : public QSplitterHandle
        {
        public:
            Handle(NoteFilesSplitter* splitter) : QSplitterHandle(Qt::Horizontal, splitter), m_owner(splitter)
            {}

        protected:
            void mouseDoubleClickEvent(QMouseEvent*) override
            {
                if (m_owner->onDoubleClick)
                    m_owner->onDoubleClick();
            }

        private:
            NoteFilesSplitter* m_owner;
        };
        return new Handle(this);
    }
};

QFont titleFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Pixel size rather than point size, so the title's height does not follow the screen's DPI.
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

} // namespace

// The photo index is built from dataDir and shared by reference with the sidebar and its list; the
// default opener hands addresses to the desktop's handler until setOpener replaces it.
DetailPanel::DetailPanel(FilmList& films, Settings& settings, const Endpoints& endpoints,
                         const QString& dataDir, QWidget* parent)
    : QWidget(parent), m_films(films), m_settings(settings), m_dataDir(dataDir), m_photos(dataDir),
      m_open([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    m_title = new QLabel(this);
    m_title->setFont(titleFont());
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAccessibleName(QStringLiteral("Název"));

    m_poster = new QLabel(this);
    m_poster->setFixedSize(PosterWidth, PosterHeight);
    m_poster->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without scaled contents, a small poster is shown at its own size in the top-left corner
    // instead of being stretched.
    m_poster->setScaledContents(false);
    m_poster->setAccessibleName(QStringLiteral("Plakát"));

    m_actorsLabel = new QLabel(QStringLiteral("Hrají:"), this);
    m_actors = new QLabel(this);
    m_actors->setTextFormat(Qt::PlainText);
    m_actors->setAccessibleName(QStringLiteral("Hrají"));
    m_actors->setToolTipDuration(ActorsTooltipMs);
    m_actors->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_plot = new QPlainTextEdit(this);
    m_plot->setReadOnly(true);
    m_plot->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_plot->setAccessibleName(QStringLiteral("Obsah"));
    m_plot->installEventFilter(this);

    m_noteLabel = new QLabel(QStringLiteral("Poznámka:"), this);
    auto* splitter = new NoteFilesSplitter(this);
    m_splitter = splitter;
    m_note = new QLineEdit(splitter);
    m_note->setAccessibleName(QStringLiteral("Poznámka"));
    m_note->setMinimumWidth(0);
    m_noteLabel->setBuddy(m_note);
    m_files = new QComboBox(splitter);
    m_files->setToolTip(QStringLiteral("Soubory s vybraným filmem"));
    m_files->setAccessibleName(QStringLiteral("Soubory s vybraným filmem"));
    m_files->setMinimumWidth(NoteSplitter::MinFilesWidth);
    m_files->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    splitter->addWidget(m_note);
    splitter->addWidget(m_files);
    splitter->setChildrenCollapsible(false);
    splitter->setAccessibleName(QStringLiteral("Poznámka a soubory"));
    // A double-click resets the rule, saves the new setting at once and resizes the panes.
    splitter->onDoubleClick = [this] {
        m_splitterRules.doubleClick();
        m_settings.poznamka_zmena_sirky = m_splitterRules.setting();
        applySplitterWidths();
    };
    connect(splitter, &QSplitter::splitterMoved, this, &DetailPanel::splitterMoved);

    // The files box's Enter and Delete keys are taken in eventFilter before the combo box sees
    // them.
    m_files->installEventFilter(this);
    m_addFile = new QPushButton(QStringLiteral("Přidat so&ubor"), this);
    m_addFile->setAccessibleName(QStringLiteral("Přidat soubor"));
    m_addFile->setToolTip(QStringLiteral("Přiřadí k filmu další soubor"));
    m_play = new QPushButton(QStringLiteral("Přehrát"), this);
    m_play->setAccessibleName(QStringLiteral("Přehrát"));
    m_play->setToolTip(QStringLiteral("Přehraje vybraný soubor filmu"));
    connect(m_addFile, &QPushButton::clicked, this, &DetailPanel::addFileRequested);
    connect(m_play, &QPushButton::clicked, this, &DetailPanel::playRequested);

    const QString hint = QStringLiteral("Otevře stránku s filmem na ");
    m_csfd = new WebButton(QStringLiteral("ČSFD"), hint + endpoints.csfdSiteName, this);
    m_imdb = new WebButton(QStringLiteral("IMDb"), hint + endpoints.imdbSiteName, this);

    // Created without a parent because the main window places it in its own layout, which is why
    // the destructor deletes it.
    m_sidebar = new CastSidebar(m_photos, endpoints);
    connect(m_sidebar, &CastSidebar::focusGridRequested, this, &DetailPanel::focusGridRequested);

    auto* actorsRow = new QHBoxLayout;
    actorsRow->addWidget(m_actorsLabel);
    actorsRow->addWidget(m_actors, 1);
    auto* notesRow = new QHBoxLayout;
    notesRow->addWidget(m_noteLabel);
    notesRow->addWidget(m_splitter);
    notesRow->addWidget(m_addFile);
    notesRow->addWidget(m_play);
    notesRow->addWidget(m_csfd);
    notesRow->addWidget(m_imdb);
    notesRow->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addLayout(actorsRow);
    right->addWidget(m_plot, 1);
    right->addLayout(notesRow);
    auto* body = new QHBoxLayout;
    body->addWidget(m_poster, 0, Qt::AlignTop);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title);
    layout->addLayout(body, 1);

    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_note->setToolTip(text);
        // Edits made while no film is shown (row 0 after clear) are not stored.
        if (m_row > 0 && m_row <= m_films.filmCount())
            storeNote(m_films, m_row, text);
    });
    connect(m_note, &QLineEdit::returnPressed, this, &DetailPanel::focusGridRequested);
    connect(m_csfd, &QPushButton::clicked, this, &DetailPanel::clickCsfd);
    connect(m_imdb, &QPushButton::clicked, this, &DetailPanel::clickImdb);
    connect(m_csfd, &WebButton::rightPressed, this, [this] {
        // Copies the film's ČSFD address kept from the last showFilm, and only while the button is
        // enabled.
        if (m_csfd->isEnabled())
            QApplication::clipboard()->setText(m_content.csfd);
    });
    connect(m_imdb, &WebButton::rightPressed, this, [this] {
        // The IMDb text is derived from the row's Url cell at the moment of the press, not taken
        // from m_content.
        if (m_imdb->isEnabled() && m_row > 0)
            QApplication::clipboard()->setText(filmImdbCopyText(m_films.cell(m_row, Col::Url)));
    });

    // The splitter starts laid out with no extra width; setExtraWidth lays it out again when the
    // window gives more.
    m_splitterRules.layout(0, m_settings.poznamka_zmena_sirky);
    applySplitterWidths();
    setSidebarOpen(m_settings.herci_s_fotkami);
    clear();
}

DetailPanel::~DetailPanel()
{
    // The sidebar lives in the main window's layout, but uses this panel's photo index: it goes with
    // the panel unless its parent has deleted it already.
    delete m_sidebar.data();
}

void DetailPanel::showFilm(int row)
{
    // Rows are counted from 1; 0 or a row past the list leaves the panel as it was.
    if (row < 1 || row > m_films.filmCount())
        return;
    m_row = row;
    DetailOptions options;
    options.sidebarOpen = m_settings.herci_s_fotkami;
    options.fullPaths = m_settings.zobrazovat_cestu;
    options.sizes = m_settings.zobrazovat_velikost;
    // setExtraWidth(50), for example, makes this DesignActorsLineWidth + 50 from the next showFilm
    // on.
    options.actorsLineWidth = DesignActorsLineWidth + m_extra;
    options.dataDir = m_dataDir;
    m_content = detailContent(m_films.film(row), options);

    m_title->setText(m_content.title);
    m_actors->setText(m_content.actors.text());
    m_actors->setToolTip(m_content.actors.tooltip);
    // The cast list is filled only while the sidebar is open and the content allows actor buttons;
    // otherwise it is emptied, so an earlier film's cast never stays shown.
    if (options.sidebarOpen) {
        if (m_content.actorButtonsEnabled)
            m_sidebar->showCast(m_content.cast);
        else
            m_sidebar->clear();
    } else {
        m_sidebar->clear();
    }
    m_sidebar->setLabelVisible(true);
    // The "Hrají:" label beside the actors text shows only while the sidebar, which has its own
    // label, is closed.
    m_actorsLabel->setVisible(!options.sidebarOpen);

    m_plot->setPlainText(m_content.plot);
    m_plot->setEnabled(true);
    m_note->setText(m_content.note);
    m_note->setToolTip(m_content.note);
    m_note->setEnabled(true);
    m_noteLabel->setVisible(true);

    m_files->clear();
    // The first file is made current; a film without files leaves the box empty and disabled.
    if (!m_content.files.isEmpty()) {
        m_files->addItems(m_content.files);
        m_files->setToolTip(m_content.filesHint);
        m_files->setCurrentIndex(0);
        m_files->setEnabled(true);
    } else {
        m_files->setToolTip(QString());
        m_files->setEnabled(false);
    }

    QPixmap poster;
    if (!m_content.posterPath.isEmpty() && poster.load(m_content.posterPath)) {
        // Posters come in many sizes: a bigger one is scaled down whole, never cut.
        if (poster.width() > PosterWidth || poster.height() > PosterHeight)
            poster = poster.scaled(PosterWidth, PosterHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_poster->setPixmap(poster);
        m_poster->setVisible(true);
    } else {
        // A missing path, or a file that does not load, hides the poster box entirely.
        m_poster->clear();
        m_poster->setVisible(false);
    }
    m_csfd->setEnabled(m_content.csfdEnabled);
    m_imdb->setEnabled(m_content.imdbEnabled);
    // A film without files can still be played: it asks for one.
    m_addFile->setEnabled(true);
    m_play->setEnabled(true);
}

void DetailPanel::clear()
{
    // Row 0 marks that no film is shown: note edits, the IMDb copy and setSidebarOpen all test it.
    m_row = 0;
    m_content = {};
    m_title->clear();
    m_actors->clear();
    m_actors->setToolTip(QString());
    m_plot->clear();
    m_note->clear();
    m_note->setToolTip(QString());
    m_files->clear();
    m_files->setToolTip(QString());
    m_poster->clear();
    m_poster->setVisible(false);
    m_actorsLabel->setVisible(false);
    m_noteLabel->setVisible(false);
    m_sidebar->setLabelVisible(false);
    m_note->setEnabled(false);
    m_plot->setEnabled(false);
    m_files->setEnabled(false);
    m_csfd->setEnabled(false);
    m_imdb->setEnabled(false);
    m_addFile->setEnabled(false);
    m_play->setEnabled(false);
    m_sidebar->clear();
}

void DetailPanel::setSidebarOpen(bool open)
{
    m_actors->setVisible(!open);
    // The label shows only when the sidebar is closed and a film is shown.
    m_actorsLabel->setVisible(!open && m_row > 0);
    // Until the main window has placed the sidebar, showing it would open it as a window of its own.
    if (m_sidebar->parentWidget())
        m_sidebar->setVisible(open);
}

void DetailPanel::setExtraWidth(int extra)
{
    m_extra = extra;
    // The rules are worked out again for the new extra width with the stored setting, then
    // applied; the actors line picks up m_extra only at the next showFilm.
    m_splitterRules.layout(extra, m_settings.poznamka_zmena_sirky);
    applySplitterWidths();
}

void DetailPanel::setOpener(Opener opener)
{
    // The panel keeps a copy for its own film buttons and the sidebar gets the original, so both
    // open addresses through the same function.
    m_open = opener;
    m_sidebar->setOpener(std::move(opener));
}

int DetailPanel::currentFileIndex() const
{
    return m_files->currentIndex();
}

bool DetailPanel::selectAdjacentFile(bool next)
{
    // With three files and the third current, next gives index 3, which is out of range, so
    // nothing changes and false is returned; going back from the first stops the same way.
    const int index = m_files->currentIndex() + (next ? 1 : -1);
    if (index < 0 || index >= m_files->count())
        return false;
    m_files->setCurrentIndex(index);
    return true;
}

void DetailPanel::scrollPlot(bool down)
{
    QScrollBar* bar = m_plot->verticalScrollBar();
    bar->setValue(down ? bar->maximum() : bar->minimum());
}

void DetailPanel::clickCsfd()
{
    openFilmAddress(m_content.csfd, m_csfd->isEnabled());
}

void DetailPanel::clickImdb()
{
    openFilmAddress(m_content.imdb, m_imdb->isEnabled());
}

void DetailPanel::openFilmAddress(const QString& address, bool enabled)
{
    if (!enabled)
        return;
    // The cell comes from a list file or the web service: only web addresses are handed on.
    if (isWebAddress(address))
        m_open(QUrl(address));
    // Focus returns to the grid even when a non-web address was not opened; a disabled button
    // returns earlier, without moving focus.
    emit focusGridRequested();
}

void DetailPanel::applySplitterWidths()
{
    // The fixed width is the rules' line width plus the handle, so the two panes share exactly
    // lineWidth: 300 with a 5 px handle makes 305.
    m_splitter->setFixedWidth(m_splitterRules.lineWidth() + m_splitter->handleWidth());
    m_splitter->setSizes({m_splitterRules.noteWidth(), m_splitterRules.filesWidth()});
}

void DetailPanel::splitterMoved()
{
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.isEmpty())
        return;
    // drag turns the dragged note width into the width the rules allow, and the setting is saved
    // after every move.
    const int width = m_splitterRules.drag(sizes.first());
    m_settings.poznamka_zmena_sirky = m_splitterRules.setting();
    // The panes are reset only when the rules changed the width, which snaps the handle to the
    // allowed place; an allowed drag is left as it is.
    if (width != sizes.first())
        applySplitterWidths();
}

bool DetailPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_plot && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // Enter sets the flag and Leave clears it; both events still go on to the plot.
        m_overPlot = event->type() == QEvent::Enter;
        emit plotHoverChanged(m_overPlot);
    }
    if (watched == m_files && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true consumes the key, so the combo box never receives Enter or Delete
            // itself.
            emit playRequested();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            emit removeFileRequested(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vidorka
