#pragma once

#include "core/FileChooser.h"

#include <QList>
#include <QStringList>

namespace vidorka::test {

// Answers file and folder dialogs from a script (an empty optional = the user cancelled) and
// records what each dialog was asked to show.
class ScriptedFileChooser final : public FileChooser
{
public:
    struct Request
    {
        QString kind; // "open", "save" or "folder"
        QString caption;
        QString folder;
        QString fileName;
        QString filter;
    };

    void addAnswer(std::optional<QString> answer) { m_answers.append(std::move(answer)); }

    std::optional<QString> openFile(const QString& caption, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& caption, const QString& folder, const QString& fileName,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;

    const QList<Request>& requests() const { return m_requests; }

private:
    std::optional<QString> next(Request request);

    QList<std::optional<QString>> m_answers;
    QList<Request> m_requests;
};

} // namespace vidorka::test
