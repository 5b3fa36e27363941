/*
 * Puts QFileDialog's open, save and folder dialogs behind FileChooser. Each call goes through
 * askFrom, which picks the owning window, gives it back focus afterwards and turns an empty answer
 * into no value. Filters arrive as description and pattern pairs, and toQtFileFilter rewrites them
 * into QFileDialog's syntax.
 */
#include "core/ui/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vidorka {

namespace {

// The dialog belongs to the window that asked (a secondary window such as "Přidat", not always the
// main window), and that window gets the keys back when the dialog closes.
template <typename Show> std::optional<QString> askFrom(QWidget* fallback, Show show)
{
    // QPointer because the dialog runs its own event loop; if the owner is destroyed meanwhile the
    // pointer becomes null and nothing is raised.
    QPointer<QWidget> owner = QApplication::activeWindow();
    if (!owner)
        owner = fallback;
    const QString path = show(owner.data());
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    // A cancelled dialog returns an empty path, reported as nullopt.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

QString toQtFileFilter(const QString& filter)
{
    if (filter.isEmpty())
        return {};
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Walks the parts in pairs, dropping an odd trailing part; "Lists|*.a; *.b|All|*" gives "Lists
    // (*.a *.b);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        filters.append(parts[i] + u" ("_s + patterns.join(u' ') + u')');
    }
    return filters.join(u";;"_s);
}

QtFileChooser::QtFileChooser(QWidget* parent) : m_parent(parent)
{}

std::optional<QString> QtFileChooser::openFile(const QString& caption, const QString& folder,
                                               const QString& filter)
{
    return askFrom(m_parent, [&](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, caption, folder, toQtFileFilter(filter));
    });
}

std::optional<QString> QtFileChooser::saveFile(const QString& caption, const QString& folder,
                                               const QString& fileName, const QString& filter)
{
    // Without a folder, the bare file name is the dialog's starting value.
    const QString start = folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
    return askFrom(m_parent, [&](QWidget* owner) {
        return QFileDialog::getSaveFileName(owner, caption, start, toQtFileFilter(filter));
    });
}

std::optional<QString> QtFileChooser::chooseFolder(const QString& caption, const QString& folder)
{
    return askFrom(m_parent,
                   [&](QWidget* owner) { return QFileDialog::getExistingDirectory(owner, caption, folder); });
}

} // namespace vidorka
