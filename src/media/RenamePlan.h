#pragma once

#include "media/RenameTemplate.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vidorka {

struct FilmRecord;
class FsView;
class MediaReader;
class PlannedFs;

enum class MoveKind
{
    File,
    Subtitle,
    Folder
};

// One rename. after is the index of an earlier move of the same plan that this one needs (its
// source lies in that move's target), -1 when none.
struct PlannedMove
{
    MoveKind kind = MoveKind::File;
    QString from;
    QString to;
    int after = -1;
};

// Why a path was left as it is. Missing and ignored files are passed over without a reason.
enum class SkipReason
{
    EmptyName,    // the film's name cleans to nothing, "." or ".."
    TargetExists, // another file or folder has the new name
    NameTooLong,  // the new name is over 255 bytes
    FolderShared, // the folder also holds files of other films
    MoveFailed    // the move itself failed
};

struct SkippedPath
{
    QString path;
    SkipReason reason = SkipReason::TargetExists;
    QString detail; // the system's error text of a failed move
};

// Short English name of a reason (command line) and its Czech text (windows).
QString skipReasonName(SkipReason reason);
QString skipReasonText(SkipReason reason);

// What renaming one film does: the moves in order and what is left alone. entries are the film's
// file entries before the renaming.
struct FilmPlan
{
    int row = 0;
    QStringList entries;
    QList<PlannedMove> moves;
    QList<SkippedPath> skipped;
    bool aborted = false; // "Přerušit" in the part choice: the run ends after this film
};

// The entries after the moves that succeeded: an entry whose path is a move's source, or lies under
// a moved folder, follows it. succeeded may be shorter than moves (the rest count as made).
QStringList entriesAfter(const QStringList& entries, const QList<PlannedMove>& moves,
                         const QList<bool>& succeeded = {});
// Entries joined into a files cell, each followed by "|".
QString filesCell(const QStringList& entries);

// The answer of the part choice ("Výběr části názvu").
struct PartChoice
{
    enum Kind
    {
        Abort, // "Přerušit"
        Skip,  // "Přeskočit"
        Ok
    };
    Kind kind = Ok;
    QString text; // the text to replace; empty: the name goes in front
};

class PartChooser
{
public:
    virtual ~PartChooser() = default;
    // names: the file names without extension, the entry's first; proposal: proposePart's text.
    virtual PartChoice choose(const QStringList& names, const QString& proposal) = 0;
};

// The folders that hold each film's files, to keep a folder rename from carrying other films' files.
class FolderOwners
{
public:
    // Sets the row's entry paths (replacing those it had).
    void setRow(int row, const QStringList& paths);
    // Whether a film other than row has a path at or under folder.
    bool heldByOthers(const QString& folder, int row) const;

private:
    QHash<QString, QHash<int, int>> m_rowsByFolder; // folder -> row -> number of its paths there
    QHash<int, QStringList> m_paths;
};

// Everything a plan needs besides the film row.
struct RenameContext
{
    RenameOptions options;
    QRegularExpression keep;
    MediaReader* media = nullptr;                // media placeholders; null: all values 0
    PartChooser* parts = nullptr;                // null: the proposal is taken
    std::function<bool(const QString&)> ignored; // on the ignore list or the ignored missing files
    std::function<bool()> abortRequested;        // asked after each part choice
    const FolderOwners* owners = nullptr;

    explicit RenameContext(RenameOptions o);
};

// Plans the renaming of one film: what moves where, without moving anything. The planned moves are
// also added to fs, so that what a later film sees includes them.
FilmPlan planFilm(int row, const FilmRecord& film, const RenameContext& context, PlannedFs& fs);

} // namespace vidorka
