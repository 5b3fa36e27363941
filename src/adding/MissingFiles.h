#pragma once

#include "core/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace vidorka {

class FileChooser;
class FilmList;
struct FilmRecord;
struct Settings;

// Whether removable volumes are connected. Injected so that tests can play an absent disk.
class VolumeProbe
{
public:
    virtual ~VolumeProbe() = default;
    // volumeFolder as volumeFolderOf gives it.
    virtual bool isConnected(const QString& volumeFolder) const = 0;
};

// The real mounts: the folder exists and is a mount point (another device than its parent).
class SystemVolumes final : public VolumeProbe
{
public:
    bool isConnected(const QString& volumeFolder) const override;
};

// The folder of the removable volume a path lies on: "/media/USER/NAME", "/run/media/USER/NAME" or
// "/mnt/NAME"; empty for a path on an always-present volume.
QString volumeFolderOf(const QString& path);

// The ignored-missing list: missing files the user chose to keep. Sorted ascending, no duplicates,
// compared exactly. Works on the companion list it is given; every change marks the film list
// modified. UI thread.
class IgnoredMissing final
{
public:
    IgnoredMissing(QStringList& entries, FilmList& films) : m_entries(entries), m_films(films) {}

    // Ignorovat: ignore. True when the path was added.
    bool Ignorovat(const QString& polozka);
    // Neignorovat: stop ignoring. True when the path was there.
    bool Neignorovat(const QString& polozka);
    // Ignorovano: is ignored.
    bool Ignorovano(const QString& polozka) const;
    // Vycistit: clear.
    void Vycistit();

    const QStringList& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    QStringList& m_entries;
    FilmList& m_films;
};

// The buttons of "Soubor neexistuje", in the order of their answer indexes.
enum class MissingAnswer
{
    RemoveFile,
    RemoveFilm,
    RemoveAll,
    Replace,
    KeepFile,
    KeepFilm,
    KeepAll
};

namespace MissingTexts {
inline constexpr QStringView DialogCaption = u"Soubor neexistuje";
inline constexpr QStringView RemoveMissingCaption = u"Odebrat soubory/filmy chybějící na disku";
inline constexpr QStringView RemoveMissingQuestion =
    u"Opravdu si přejete odebrat soubory/filmy, které chybí na disku?";
inline constexpr QStringView RemoveMissingCommand = u"Ode&brat soubory/filmy chybějící na disku";
inline constexpr QStringView IgnoredMissingCommand = u"&Ignorované neexistující";
} // namespace MissingTexts

// The captions of the dialog's seven buttons.
QStringList missingDialogButtons();
// The question "Soubor neexistuje" about a film's missing path. Closing it keeps all.
Question missingFileQuestion(const FilmRecord& film, const QString& path);

// What the check needs besides the film list.
struct CheckContext
{
    const Settings& settings;
    Prompter& prompter;
    FileChooser& chooser;
    IgnoredMissing& ignored;
    const VolumeProbe& volumes;
};

struct CheckResult
{
    struct Asked
    {
        QString film;
        QString path;
    };
    // Removed film rows, numbered as before the check (1-based, ascending).
    std::vector<int> removedRows;
    // Entries (without "|") taken out of films that stayed.
    QStringList removedEntries;
    QList<Asked> questions;
    // Some row or cell changed: the window refreshes its views.
    bool changed = false;
};

// Kontrola_souboru: check the files.
// Refreshes the sizes of existing files and deals with missing ones as "pokud_neexistuje" says.
// Every changed film's hd is recounted. UI thread.
CheckResult Kontrola_souboru(FilmList& films, CheckContext& context);

struct RemoveMissingResult
{
    CheckResult check;
    bool confirmed = false;
    // Films removed after the question, numbered as after the check.
    std::vector<int> removedRows;
};

// "Ode&brat soubory/filmy chybějící na disku": the check, a question, then every film without files
// goes.
RemoveMissingResult Odebrat_chybejici(FilmList& films, CheckContext& context);

// Obsahuji_soubory: contain files.
// Whether a film concerned has files: the marked films when some are marked, else all films.
bool Obsahuji_soubory(const FilmList& films);

} // namespace vidorka
