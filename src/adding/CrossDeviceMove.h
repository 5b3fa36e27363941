#pragma once

#include <QString>
#include <functional>

namespace vidorka {

enum class MoveOutcome
{
    Moved,
    // Something already has the target's name: nothing was touched.
    TargetExists,
    Cancelled,
    Failed
};

// Bytes copied so far and in all; returning false cancels the copy. Called on the moving thread.
using MoveProgress = std::function<bool(qint64 done, qint64 total)>;

// Moves a file or a folder (with everything below it) to the path to, never replacing anything.
// Within one file system this is a rename. Across file systems the item is copied, every file is
// read back and compared by checksum, and only then is the source removed; a failed or cancelled
// copy is removed again and the source stays as it was. Slow across file systems: call it from a
// worker. error gets the reason of a failure.
MoveOutcome moveAcrossVolumes(const QString& from, const QString& to, QString* error = nullptr,
                              const MoveProgress& progress = {});

// The unit that moves for an item path: a DVD ("…/Title/VIDEO_TS/VIDEO_TS.IFO" or
// "…/Title/VIDEO_TS.IFO") and a Blu-ray ("…/Title/BDMV") move as their title folder, anything
// else as itself.
QString movingUnit(const QString& itemPath);

} // namespace vidorka
