/*
 * Loads an optional module's shared library when it is first needed and resolves functions from
 * it, handing out the export engine through a versioned entry function. onDemandFunction keeps
 * loaded libraries in a static map guarded by a mutex, trying paths beside the executable, in
 * "../lib/vidorka" and, for a program inside the build tree, the module folder. exportEngine
 * resolves the entry function and asks it for an engine of ExportEngineVersion.
 */
#include "output/OnDemandModule.h"

#include "output/ExportEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <map>
#include <memory>
#include <string>

namespace vidorka {

namespace {

// The executable's folder without QCoreApplication, which may not exist yet.
QString executableDir()
{
    // On Linux, "/proc/self/exe" is a link to the running executable.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QStringList candidates(const QString& fileName)
{
    const QString dir = executableDir();
    // Paths are tried in order, and the first existing file that loads wins.
    QStringList paths = {dir + u'/' + fileName, dir + QStringLiteral("/../lib/vidorka/") + fileName};
#ifdef VIDORKA_BUILD_TREE
    // Only a program of this build tree loads from it: an installed copy never reaches into a
    // folder it does not own.
    const QString tree = QDir::cleanPath(QStringLiteral(VIDORKA_BUILD_TREE));
    // The trailing slash keeps a sibling folder whose name merely begins with the tree's path from
    // matching.
    if (QDir::cleanPath(dir).startsWith(tree + u'/'))
        paths.append(QStringLiteral(VIDORKA_MODULE_DIR "/") + fileName);
#endif
    return paths;
}

} // namespace

QFunctionPointer onDemandFunction(const char* module, const char* function, QString* error)
{
    static QMutex mutex;
    // A loaded library stays in the map, so each module is loaded once. A module that fails is not
    // recorded and is searched for again on the next call.
    static std::map<std::string, std::unique_ptr<QLibrary>> loaded;
    const QMutexLocker lock(&mutex);
    auto found = loaded.find(module);
    if (found == loaded.end()) {
        // For example, module "x" becomes "libx.so".
        const QString fileName = QStringLiteral("lib%1.so").arg(QLatin1StringView(module));
        QString reasons;
        for (const QString& path : candidates(fileName)) {
            if (!QFileInfo::exists(path))
                continue;
            auto library = std::make_unique<QLibrary>(path);
            if (library->load()) {
                found = loaded.emplace(module, std::move(library)).first;
                break;
            }
            // Load errors of the existing files are collected; paths with no file add nothing.
            reasons += library->errorString() + u' ';
        }
        if (found == loaded.end()) {
            if (error)
                *error = reasons.isEmpty() ? QStringLiteral("%1 not found").arg(fileName) : reasons.trimmed();
            return nullptr;
        }
    }
    const QFunctionPointer address = found->second->resolve(function);
    if (!address && error)
        *error = found->second->errorString();
    return address;
}

ExportEngine* exportEngine(QString* error)
{
    const auto entry =
        reinterpret_cast<ExportEngineEntry>(onDemandFunction(WebExportModule, ExportEngineFunction, error));
    if (!entry)
        return nullptr;
    // A null engine from the entry is reported as a module of another version.
    ExportEngine* engine = entry(ExportEngineVersion);
    if (!engine && error)
        *error = QStringLiteral("%1 is of another version").arg(QLatin1StringView(WebExportModule));
    return engine;
}

} // namespace vidorka
