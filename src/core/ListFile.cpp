#include "core/ListFile.h"

#include "core/FilmList.h"

#include <QDebug>

namespace vidorka {

ListFile::ListFile(FilmList& films) : m_films(films)
{}

bool ListFile::Otevrit(bool automatic)
{
    qWarning().noquote() << "Opening list files is not built yet; not opened:"
                         << (automatic ? m_listToOpen : QStringLiteral("(open dialog)"));
    return false;
}

bool ListFile::Ulozit(SaveMode mode)
{
    // Nothing can modify a list before the workbook writer exists, so a modified list never
    // reaches this; refusing keeps a failure from being reported as a save.
    qWarning().noquote() << "Saving list files is not built yet; mode" << int(mode);
    return !m_films.listModified();
}

bool ListFile::periodicSaveDue(bool backupsShowing, bool busy) const
{
    return m_films.listModified() && !m_new && m_films.filmCount() > 0 && !backupsShowing && !busy;
}

} // namespace vidorka
