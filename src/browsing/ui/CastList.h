#pragma once

#include "browsing/DetailTexts.h"

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <array>
#include <optional>
#include <vector>

namespace vidorka {

class ActorPhotos;

// Measures cast names with the program's font for Tahoma (DejaVu Sans) at a point size.
class FontCastMeasure final : public CastTextMeasure
{
public:
    int width(const QString& text, int pointSize) const override;
    int wrappedHeight(const QString& text, int boxWidth, int pointSize) const override;
    static QFont font(int pointSize);

private:
    // Metrics are asked for many times per refresh: one per point size, made when first needed.
    const QFontMetrics& metricsAt(int pointSize) const;
    mutable std::array<std::optional<QFontMetrics>, 16> m_metrics;
};

// Loads an actor's photo. A file that cannot be read although its format is known (a reader exists
// for the format its content or its suffix names) is damaged and deleted; a format without a reader
// (e.g. WebP without its plugin) is kept. UI thread.
QImage loadActorPhoto(const QString& path, ActorPhotos& photos);
// Whether a picture's format has a reader here: by its content, else by its suffix.
bool photoFormatKnown(const QString& path);

// The cast list's rows: name (display and accessible text, tooltip), key, photo, font size and row
// height as the cast list rules measure them. UI thread.
class CastListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        KeyRole = Qt::UserRole,
        PhotoRole,     // the photo file's path, empty for none
        PointSizeRole, // the name's font size
        LinesRole,     // the name broken into lines (QStringList)
    };

    CastListModel(ActorPhotos& photos, QObject* parent = nullptr);

    void setCast(const std::vector<CastEntry>& cast, bool highDpi);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row
    {
        CastEntry entry;
        QString photo;
        CastRowLayout layout;
    };
    ActorPhotos& m_photos;
    FontCastMeasure m_measure;
    std::vector<Row> m_rows;
};

// Draws a cast row: the name's lines and the photo below them; the list itself draws no text.
class CastDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CastDelegate(ActorPhotos& photos, QObject* parent = nullptr);
    // The actor filter box's text: names that contain one of its names are drawn red.
    void setActorFilter(const QString& text) { m_filter = text; }
    void setHighDpi(bool highDpi) { m_highDpi = highDpi; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ActorPhotos& m_photos;
    QString m_filter;
    bool m_highDpi = false;
};

} // namespace vidorka
