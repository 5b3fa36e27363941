#pragma once

#include "adding/DesktopHandlers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace vidorka {

class FileChooser;
class FilmList;
class IgnoreList;
class Prompter;
struct FilmRecord;
struct Settings;

namespace PlayTexts {
inline constexpr QStringView AttachCaption = u"Přidání souboru";
inline constexpr QStringView MissingCaption = u"Vymazání či nahrazení souboru";
inline constexpr QStringView Erase = u"&Vymazat";
inline constexpr QStringView Replace = u"&Nahradit";
inline constexpr QStringView Cancel = u"&Storno";
inline constexpr QStringView ChooseFile = u"Přidat soubor";
inline constexpr QStringView PlayCaption = u"Přehrát";
inline constexpr QStringView NoPlayer = u"Pro tento typ souboru není nainstalovaný žádný přehrávač";
// "K filmu není přiřazen žádný soubor. …" and the other texts that name the film or series.
QString noFileQuestion(bool series);
QString missingText(const QString& path);
QString alreadyAttachedQuestion(bool series);
QString notAttachable(const QString& path);
} // namespace PlayTexts

// Aktualni_soubor: the current file.
// The entry at index (0 for the first) of a files cell, with its trailing "|"; empty when there is
// no such entry.
QString Aktualni_soubor(const QString& files, int index);
// Datum_souboru: the file's date.
// The file's last-write time in local time; invalid when the file cannot be read.
QDateTime Datum_souboru(const QString& cesta);

enum class PlayAction
{
    Open,       // a file, DVD or Blu-ray is there: start command
    AskAttach,  // the film has no file
    AskMissing, // the chosen entry's item is gone
    NoPlayer,   // it is there, but no program is registered for its type: say so
};

// What playing an entry of a film does, decided without starting anything.
struct PlayPlan
{
    PlayAction action = PlayAction::AskAttach;
    QString entry; // with its "|"
    QString path;
    // Open: a file with the default application of its type (NoPlayer when there is none); a
    // Blu-ray ("BDMV" folder) with the program for mkv and ".../BDMV/index.bdmv"; a DVD likewise
    // with the folder of its "VIDEO_TS.IFO", since no application is registered for ".IFO".
    LaunchCommand command;
};
PlayPlan planPlay(const FilmRecord& film, int fileIndex, const DesktopHandlers& handlers);

// "Přehrát", the files box's keys and "Přidat soubor": the operations on the current film's files
// that ask the user. Changed rows are stamped and the list marked modified. UI thread.
class FilmFiles final
{
public:
    struct PlayResult
    {
        PlayAction action = PlayAction::AskAttach;
        bool played = false;       // the film was started: the watched timer may start
        bool filesChanged = false; // the files cell changed: refresh the detail panel
        LaunchCommand command;
    };

    // ignoredMissing: the open list's ignored-missing companion list.
    FilmFiles(FilmList& films, const Settings& settings, Prompter& prompter, FileChooser& chooser,
              const IgnoreList& ignore, QStringList& ignoredMissing, const DesktopHandlers& handlers,
              Launcher& launcher);

    // Prehrat: play the entry fileIndex (the files box's index) of the film row.
    PlayResult Prehrat(int row, int fileIndex);
    // Pridani_souboru: attach a file the user picks to the film row; true when one was attached.
    bool Pridani_souboru(int row);
    // Delete (deleteFile false) and Shift+Delete in the files box; false when the film has no
    // entries. Shift+Delete deletes a file from the disk, never a folder, and never a DVD's
    // "VIDEO_TS.IFO" alone (that would leave a DVD that cannot play).
    bool removeEntry(int row, int fileIndex, bool deleteFile);

private:
    void promote(int row, const QString& entry);
    void unignoreMissing(const QString& path);

    FilmList& m_films;
    const Settings& m_settings;
    Prompter& m_prompter;
    FileChooser& m_chooser;
    const IgnoreList& m_ignore;
    QStringList& m_ignoredMissing;
    const DesktopHandlers& m_handlers;
    Launcher& m_launcher;
};

} // namespace vidorka
