#pragma once

#include <QStringList>

namespace vidorka::cli {

// "media FILE...": what the media library reads of each file, its labels and placeholders.
int runMedia(const QStringList& arguments);
// "rename-plan FILE.xls [--rows 1,3] [--template T] [--by-original] [--colon T] [--slash T]
// [--rename-folder] [--keep RE] [--keep-separator S] [--part TEXT|skip] [--apply --out OUT.xls]"
int runRenamePlan(const QStringList& arguments);

} // namespace vidorka::cli
