#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace vidorka {

class FilmList;
struct FilmRecord;

// The texts and states of the detail panel below the grid and of the cast sidebar, computed from
// one film row. The panel widget and "vidorka-cli detail" show what these give. UI thread.

// The actors cell without every part from " (" to the following ")": the names joined by ", ".
QString actorNames(const QString& actors);

// The actors line (sidebar closed) at a line width in pixels: n = (W - 778) div 40 + 16 names fit;
// the rest goes to the tooltip. The shown text is wrapped at commas into lines of at most
// (W - 778) div 5 + 150 characters.
struct ActorsLine
{
    QStringList lines; // the shown text, line by line; empty when there are no actors
    QString tooltip;   // "..." and the names that did not fit; empty when all fit
    QString text() const { return lines.join(u'\n'); }
};
inline constexpr int DesignActorsLineWidth = 778;
ActorsLine actorsLine(const QString& actors, int lineWidth);

// One row of the cast list: the actor's name and creator key, as the actors cell lists them.
struct CastEntry
{
    QString name;
    QString key;
    friend bool operator==(const CastEntry&, const CastEntry&) = default;
};
std::vector<CastEntry> castEntries(const QString& actors);

// The numeric creator id of a key (its text before the first "-"), empty unless it is all digits:
// only such an id may name a photo file.
QString creatorId(const QString& key);

// Whether a cast row's name is drawn red: the actor filter box holds names (split at "," and "+",
// each trimmed) and the name contains one of them, ignoring case.
bool castNameHighlighted(const QString& name, const QString& actorFilter);

// The entries of the files box: the path before the entry's last " (" (a DVD's "VIDEO_TS.IFO" path
// as its "VIDEO_TS" folder, a trailing separator removed), only its last part without full paths,
// and " (" + whole megabytes (10^6 bytes, truncated) + "MB)" with sizes.
QStringList fileBoxEntries(const QString& files, bool fullPaths, bool sizes);

// A name taken from a cell reduced to a plain file name: the part after the last separator,
// without control characters; empty for "." and "..".
QString plainFileName(const QString& name);

// Whether an address may be handed to the system's opener: http or https with a host.
bool isWebAddress(const QString& address);

// What the film and actor buttons open and copy.
QString filmCsfdAddress(const QString& url);
QString filmImdbAddress(const QString& url);                       // the text after the first ";"
QString filmImdbCopyText(const QString& url);                      // the same with every "combined" removed
QString actorAddress(const QString& csfdBase, const QString& key); // csfdBase + "/tvurce/" + key

// Everything one refresh shows, for the selected film row.
struct DetailOptions
{
    bool sidebarOpen = true;                     // herci_s_fotkami
    bool fullPaths = false;                      // zobrazovat_cestu
    bool sizes = false;                          // zobrazovat_velikost
    int actorsLineWidth = DesignActorsLineWidth; // W of the actors line
    QString dataDir;                             // ends with "/"
};
struct DetailContent
{
    QString title;
    ActorsLine actors;           // filled only while the sidebar is closed
    std::vector<CastEntry> cast; // filled only while the sidebar is open
    bool actorButtonsEnabled = false;
    QString plot;
    QString note;
    QStringList files;
    QString filesHint;  // the entries one per line
    QString posterPath; // empty: the poster area is hidden
    bool csfdEnabled = false;
    bool imdbEnabled = false;
    QString csfd; // the addresses the film buttons open
    QString imdb;
    bool hasFiles = false; // "&Média tohoto filmu" is enabled
    bool marked = false;   // the grid's selection text turns red
};
DetailContent detailContent(const FilmRecord& film, const DetailOptions& options);

// The note box: stores text as the film's note, stamping the row (Prepnout_zmeneno) when it
// differs from the stored one. Returns whether it differed.
bool storeNote(FilmList& films, int row, const QString& text);

// The note/files splitter: the files box keeps at least 257 px of the line; a drag down to 29 px
// (or a double-click) gives the note box its default width, 215 px plus the window's width beyond
// its design width. poznamka_zmena_sirky is the note box's width minus the default.
class NoteSplitter
{
public:
    static constexpr int DefaultNoteWidth = 215;
    static constexpr int DesignLineWidth = 472;
    static constexpr int MinFilesWidth = 257;
    static constexpr int MinNoteWidth = 29;

    // extra: client width beyond the design width; setting: poznamka_zmena_sirky.
    void layout(int extra, int setting);
    // The splitter dragged to give the note box this width; returns the width it gets.
    int drag(int noteWidth);
    void doubleClick();

    int noteWidth() const { return m_noteWidth; }
    int filesWidth() const { return lineWidth() - m_noteWidth; }
    int lineWidth() const { return DesignLineWidth + m_extra; }
    int defaultWidth() const { return DefaultNoteWidth + m_extra; }
    int maxNoteWidth() const { return lineWidth() - MinFilesWidth; }
    // The value of poznamka_zmena_sirky.
    int setting() const { return m_setting; }

private:
    int clamp(int width) const;

    int m_extra = 0;
    int m_noteWidth = DefaultNoteWidth;
    int m_setting = 0;
};

// The cast sidebar toggle ("H&rají <<" / "H&rají >>"): what the button says and by how much the
// window and the plot box change.
struct SidebarToggle
{
    QString caption;
    QString hint;
    int windowWidthChange = 0; // added to the window's width (not when maximised)
    int plotHeightChange = 0;  // the plot box grows by this (and moves up by as much)
};
// Wide enough for a usual Czech name on one line at 9 pt.
inline constexpr int CastTextWidth = 150;
inline constexpr int CastListWidth = CastTextWidth + 27;
inline constexpr int SidebarWindowWidth = CastListWidth - 1;
inline constexpr int SidebarPlotGrowth = 32;
// The toggle's state after the sidebar became open or closed.
SidebarToggle sidebarToggle(bool open);

// A measurer of text in the cast list's font (DejaVu Sans for Tahoma) at a point size; the window
// measures with its fonts, tests with fixed widths.
class CastTextMeasure
{
public:
    virtual ~CastTextMeasure() = default;
    virtual int width(const QString& text, int pointSize) const = 0;
    // The height of text wrapped at word boundaries into a box of the given width.
    virtual int wrappedHeight(const QString& text, int boxWidth, int pointSize) const = 0;
};

// How one cast row is laid out: its font size (9, less while a word is wider than the text box), the
// name's lines (greedy, at most the box) and its height (the wrapped name, 7 px at 96 dpi or less,
// 12 px above, and 132 px for a photo).
struct CastRowLayout
{
    int pointSize = 9;
    QStringList lines;
    int height = 0;
};
inline constexpr int CastPhotoHeight = 132;
CastRowLayout castRowLayout(const QString& name, bool hasPhoto, bool highDpi, const CastTextMeasure& measure);
// Where a photo is drawn in its row: centred over the text box and its margins, its top 16 px (21 px above 96
// dpi) below the last text line's top (lines are 14 px apart, the first 2 px below the row's top).
struct PhotoPlace
{
    int x = 0;
    int y = 0;
};
PhotoPlace castPhotoPlace(int lineCount, int photoWidth, bool highDpi);

} // namespace vidorka
