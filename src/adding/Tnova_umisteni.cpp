#include "adding/Tnova_umisteni.h"

#include "adding/FileNames.h"
#include "adding/FsDir.h"
#include "adding/VideoPaths.h"
#include "core/UiDispatcher.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>

namespace vidorka {

namespace {

// Looked up by the names a listing gives, without making a string of each.
struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

struct Query
{
    QByteArray rest; // the part after the first component, with its leading "/"; empty for a name
    QStringList finds;
    QByteArray lastFind; // prunes the folders under a find
};

bool isAtOrUnder(const QByteArray& path, const QByteArray& folder)
{
    return path == folder || (path.startsWith(folder) && path.size() > folder.size() &&
                              (folder.endsWith('/') || path[folder.size()] == '/'));
}

struct Pending
{
    QByteArray path;
    int top; // index of the base's sub-folder it lies in; -1 for the base
};

} // namespace

std::optional<qint64> relocatedItemSize(const QString& path)
{
    if (QStringView(path)
            .mid(path.lastIndexOf(PathSeparator) + 1)
            .compare(u"VIDEO_TS.IFO", Qt::CaseInsensitive) == 0)
        return qint64(Velikost_slozky(path.left(path.lastIndexOf(PathSeparator))));
    struct stat st;
    if (::stat(encodeFileName(path).constData(), &st) != 0)
        return std::nullopt;
    if (S_ISDIR(st.st_mode))
        return qint64(Velikost_slozky(path));
    return qint64(st.st_size);
}

std::optional<QStringList> findNewLocations(const QString& base, const std::vector<RelocationQuery>& queries,
                                            const std::function<bool()>& stop,
                                            const std::function<void(int)>& progress)
{
    std::vector<Query> state(queries.size());
    std::unordered_map<std::string, std::vector<int>, NameHash, std::equal_to<>> byFirst;
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const QByteArray file = encodeFileName(queries[i].file);
        if (file.isEmpty())
            continue;
        const qsizetype slash = file.indexOf('/');
        const QByteArray first = slash < 0 ? file : file.left(slash);
        if (slash >= 0)
            state[i].rest = file.mid(slash);
        byFirst[first.toStdString()].push_back(int(i));
    }

    fs::FolderSet seen;
    std::vector<Pending> pending{{encodeFileName(base), -1}};
    int topCount = 0;
    int lastPercent = -1;
    const auto report = [&](int done) {
        const int percent = topCount == 0 ? 100 : int(double(done) * 100.0 / topCount + 0.5);
        if (progress && percent != lastPercent)
            progress(percent);
        lastPercent = percent;
    };

    while (!pending.empty()) {
        if (stop && stop())
            return std::nullopt;
        Pending here = std::move(pending.back());
        pending.pop_back();
        if (here.top >= 0)
            report(here.top);
        fs::Dir dir = fs::Dir::open(here.path);
        if (!dir.isOpen() || seen.contains(dir.identity()))
            continue;
        seen.insert(dir.identity());
        const std::optional<fs::Listing> listing = dir.list();
        if (!listing)
            continue;
        QByteArray prefix = here.path;
        if (!prefix.endsWith('/'))
            prefix += '/';

        std::vector<const char*> folders;
        for (const fs::Listing::Entry& entry : listing->entries()) {
            const char* name = listing->cName(entry);
            if (entry.type == fs::EntryType::Folder && name[0] != '.')
                folders.push_back(name);
            const auto hit = byFirst.find(std::string_view(name, std::size_t(entry.length)));
            if (hit == byFirst.end())
                continue;
            for (int i : hit->second) {
                Query& q = state[std::size_t(i)];
                if (!q.lastFind.isEmpty() && isAtOrUnder(here.path, q.lastFind))
                    continue;
                if (!q.rest.isEmpty()) {
                    struct stat st;
                    const QByteArray full = prefix + name + q.rest;
                    if (::stat(full.constData(), &st) != 0)
                        continue;
                }
                q.lastFind = here.path;
                QString folder = decodeFileName(here.path);
                if (folder.size() > 1 && folder.endsWith(PathSeparator))
                    folder.chop(1);
                q.finds.append(folder);
            }
        }
        // Name order, so the result does not depend on how the file system happens to list.
        std::sort(folders.begin(), folders.end(),
                  [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
        if (here.top < 0)
            topCount = int(folders.size());
        for (std::size_t k = folders.size(); k-- > 0;)
            pending.push_back({prefix + folders[k], here.top < 0 ? int(k) : here.top});
    }
    report(topCount);

    QStringList found;
    found.reserve(qsizetype(queries.size()));
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const QStringList& finds = state[i].finds;
        QString chosen = finds.isEmpty() ? QString() : finds.constLast();
        if (finds.size() > 1 && queries[i].size) {
            for (qsizetype k = finds.size(); k-- > 0;) {
                if (relocatedItemSize(finds[k] + PathSeparator + queries[i].file) == queries[i].size) {
                    chosen = finds[k];
                    break;
                }
            }
        }
        found.append(chosen);
    }
    return found;
}

Tnova_umisteni::Tnova_umisteni(UiDispatcher& ui, Hooks hooks, std::atomic<int>& request)
    : m_ui(ui), m_hooks(std::move(hooks)), m_request(request)
{}

void Tnova_umisteni::run()
{
    for (;;) {
        Snapshot snapshot;
        m_ui.runBlocking([&] { snapshot = m_hooks.snapshot(); });
        const std::optional<QStringList> found = findNewLocations(
            snapshot.base, snapshot.queries, [this] { return m_request.load() != None; },
            [this](int percent) { m_ui.runBlocking([&] { m_hooks.progress(percent); }); });
        bool again = false;
        m_ui.runBlocking([&] {
            // Decided on the UI thread, which alone changes the request.
            const int request = m_request.load();
            if (request == Restart) {
                m_request.store(None);
                again = true;
                return;
            }
            if (request != Cancel && found)
                m_hooks.results(snapshot.ids, *found);
            m_request.store(None);
            m_hooks.finished();
        });
        if (!again)
            return;
    }
}

} // namespace vidorka
