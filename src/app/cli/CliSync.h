#pragma once

#include <QStringList>

namespace vidorka::cli {

// "sync plan FILE.xls --check REPLY.json" and
// "sync run FILE.xls --user NAME [--data-dir DIR]" (the password on standard input).
// arguments are those after the subcommand's name.
int runSync(const QStringList& arguments);

} // namespace vidorka::cli
