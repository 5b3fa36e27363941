#pragma once

#include <QString>
#include <optional>

namespace vidorka {

// File and folder dialogs asked for by the logic. The Qt implementation shows the platform
// dialogs; tests answer from a script. An empty optional means the user cancelled.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // filter in the form "xls|*.xls" (description, "|", patterns separated by ";").
    virtual std::optional<QString> openFile(const QString& caption, const QString& folder,
                                            const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& caption, const QString& folder,
                                            const QString& fileName, const QString& filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString& caption, const QString& folder) = 0;
};

} // namespace vidorka
