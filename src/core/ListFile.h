#pragma once

#include <QString>

namespace vidorka {

class FilmList;

// How a save was asked for.
enum class SaveMode
{
    WithDialog = 0,
    BeforeReplace = 1,
    Silent = 2,
    Closing = 3
};

// The one entry point for opening and saving the list file: start-up, the periodic save and
// closing call these. The workbook reader and writer are not built yet: until they are, opening
// and saving refuse and say so on stderr, and no control that depends on them is enabled.
class ListFile final
{
public:
    explicit ListFile(FilmList& films);
    ListFile(const ListFile&) = delete;
    ListFile& operator=(const ListFile&) = delete;

    // The list to open next (command line, settings, dialogs).
    void setListToOpen(const QString& path) { m_listToOpen = path; }
    const QString& listToOpen() const { return m_listToOpen; }
    // Whether the table has never been saved to a file.
    bool isNew() const { return m_new; }

    // Opens the list to open (automatic) or one picked in the open dialog. Returns whether a list
    // was opened.
    bool Otevrit(bool automatic);
    // Returns true when the caller may go on, false when it must stop.
    bool Ulozit(SaveMode mode);

    // The periodic save runs only for a modified, saved-before list with films, while the backups
    // window is closed and no long operation owns the list.
    bool periodicSaveDue(bool backupsShowing, bool busy) const;

private:
    FilmList& m_films;
    QString m_listToOpen;
    bool m_new = false;
};

} // namespace vidorka
