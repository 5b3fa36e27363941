#pragma once

#include <QStringList>

namespace vidorka::cli {

// "add FOLDER --list IN.xls --out OUT.xls [--series] [--mask T] [--ext E] [--by-folder-name]
// [--choose ROW:SLOT]... [--data-dir DIR] [--offline] [--no-wait]": the add dialog unattended.
int runAdd(const QStringList& arguments);
// "scan FOLDER [--mask TEXT] [--ext LIST] [--by-folder-name] [--list FILE.xls] [--ignore PATH]..."
int runScan(const QStringList& arguments);
// "scan-watched FOLDER... [--list FILE.xls] [--ignore PATH]..."
int runScanWatched(const QStringList& arguments);
// "title clean TEXT", "title match A B", "title common NAME NAME..."
int runTitle(const QStringList& arguments);
// "entries add FILES_CELL ENTRY [--series] [--smallest-first]" and
// "entries order FILES_CELL LENGTH [--series] [--smallest-first]"
int runEntries(const QStringList& arguments);

} // namespace vidorka::cli
