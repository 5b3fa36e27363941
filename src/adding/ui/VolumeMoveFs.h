#pragma once

#include "media/RenameFs.h"

class QWidget;

namespace vidorka {

// The disk as the found-files window moves on it: within a volume a rename that never replaces;
// onto another volume a verified copy on a worker, with a progress window that can cancel it.
class VolumeMoveFs final : public RenameFs
{
public:
    explicit VolumeMoveFs(QWidget* parent) : m_parent(parent) {}

    bool isFile(const QString& path) const override { return m_disk.isFile(path); }
    bool isDir(const QString& path) const override { return m_disk.isDir(path); }
    bool exists(const QString& path) const override { return m_disk.exists(path); }
    bool isCaseVariant(const QString& from, const QString& to) const override
    {
        return m_disk.isCaseVariant(from, to);
    }
    bool move(const QString& from, const QString& to, QString* error) override;

    // Whether a path and a folder lie on the same mounted file system.
    static bool sameVolume(const QString& path, const QString& folder);

private:
    bool copyAcross(const QString& from, const QString& to, QString* error);

    DiskFs m_disk;
    QWidget* m_parent;
};

} // namespace vidorka
