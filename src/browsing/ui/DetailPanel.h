#pragma once

#include "browsing/ActorPhotos.h"
#include "browsing/DetailTexts.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;

namespace vidorka {

class CastSidebar;
class FilmList;
class WebButton;
struct Endpoints;
struct Settings;

// The detail panel below the grid: title, poster, actors line, plot, note, files and the film's
// "ČSFD" and "IMDb" buttons; it also fills the cast sidebar, which the main window places at the
// grid's right edge. The texts come from detailContent; the panel writes back only the note.
// UI thread.
class DetailPanel final : public QWidget
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl&)>;

    // settings: herci_s_fotkami, zobrazovat_cestu and zobrazovat_velikost are read at each refresh;
    // poznamka_zmena_sirky is written after a splitter drag. dataDir ends with "/".
    DetailPanel(FilmList& films, Settings& settings, const Endpoints& endpoints, const QString& dataDir,
                QWidget* parent = nullptr);
    ~DetailPanel() override;

    CastSidebar* sidebar() const { return m_sidebar.data(); }

    // The panel refresh for the selected film row (1-based), steps 3-9; the main window does steps
    // 1 and 2 (selection colour, the media command) with content().marked and content().hasFiles.
    void showFilm(int row);
    // Zakazat: everything emptied and disabled, the poster and the labels hidden.
    void clear();
    // The sidebar opened or closed (herci_s_fotkami changed): the actors line and its label give way
    // to the sidebar and back; call showFilm afterwards. The sidebar is shown or hidden once the
    // main window has put it into its layout.
    void setSidebarOpen(bool open);
    // The client width beyond the design width: the actors line (778 px + extra) and the note/files
    // line (472 px + extra) follow it.
    void setExtraWidth(int extra);
    // Where addresses are opened (the system's handler unless a test records them).
    void setOpener(Opener opener);

    int shownRow() const { return m_row; }
    const DetailContent& content() const { return m_content; }

    // The files box: the selected entry (playing uses it) and the Left/Right keys of the grid.
    int currentFileIndex() const;
    bool selectAdjacentFile(bool next);

    // While the pointer is over the plot, the grid's selection must not move; Up and Down scroll
    // the plot to its first or last line instead.
    bool pointerOverPlot() const { return m_overPlot; }
    void scrollPlot(bool down);

    // F10 and F11: the film buttons, when enabled.
    void clickCsfd();
    void clickImdb();

    QLabel* titleLine() const { return m_title; }
    QLabel* poster() const { return m_poster; }
    QLabel* actorsLabel() const { return m_actorsLabel; }
    QLabel* actorsLine() const { return m_actors; }
    QPlainTextEdit* plotBox() const { return m_plot; }
    QLabel* noteLabel() const { return m_noteLabel; }
    QLineEdit* noteBox() const { return m_note; }
    QComboBox* filesBox() const { return m_files; }
    QSplitter* noteSplitter() const { return m_splitter; }
    QPushButton* playButton() const { return m_play; }
    QPushButton* addFileButton() const { return m_addFile; }
    WebButton* csfdButton() const { return m_csfd; }
    WebButton* imdbButton() const { return m_imdb; }
    const NoteSplitter& splitterRules() const { return m_splitterRules; }

signals:
    void focusGridRequested();
    // "Přehrát", or Enter in the files box.
    void playRequested();
    // "Přidat so&ubor".
    void addFileRequested();
    // Delete (false) or Shift+Delete (true) in the files box: the selected entry goes.
    void removeFileRequested(bool deleteFile);
    // The pointer entered or left the plot box.
    void plotHoverChanged(bool over);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openFilmAddress(const QString& address, bool enabled);
    void applySplitterWidths();
    void splitterMoved();

    FilmList& m_films;
    Settings& m_settings;
    QString m_dataDir;
    ActorPhotos m_photos;
    Opener m_open;
    int m_row = 0;
    int m_extra = 0;
    bool m_overPlot = false;
    DetailContent m_content;
    NoteSplitter m_splitterRules;

    QLabel* m_title = nullptr;
    QLabel* m_poster = nullptr;
    QLabel* m_actorsLabel = nullptr;
    QLabel* m_actors = nullptr;
    QPlainTextEdit* m_plot = nullptr;
    QLabel* m_noteLabel = nullptr;
    QLineEdit* m_note = nullptr;
    QComboBox* m_files = nullptr;
    QPushButton* m_addFile = nullptr;
    QPushButton* m_play = nullptr;
    QSplitter* m_splitter = nullptr;
    WebButton* m_csfd = nullptr;
    WebButton* m_imdb = nullptr;
    // Placed in the main window's layout, so its parent may delete it first.
    QPointer<CastSidebar> m_sidebar;
};

} // namespace vidorka
