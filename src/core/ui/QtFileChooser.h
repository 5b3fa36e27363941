#pragma once

#include "core/FileChooser.h"

#include <QPointer>
#include <QWidget>

namespace vidorka {

// "xls|*.xls" (description "|" patterns separated by ";", pairs repeated) → "xls (*.xls)" with
// the pairs separated by ";;", as QFileDialog expects.
QString toQtFileFilter(const QString& filter);

// The platform's file and folder dialogs. UI thread only.
class QtFileChooser final : public FileChooser
{
public:
    explicit QtFileChooser(QWidget* parent = nullptr);

    std::optional<QString> openFile(const QString& caption, const QString& folder,
                                    const QString& filter) override;
    std::optional<QString> saveFile(const QString& caption, const QString& folder, const QString& fileName,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& caption, const QString& folder) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace vidorka
