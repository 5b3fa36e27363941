/*
 * Measures, loads and draws the cast list's rows. CastListModel builds each row once in setCast:
 * it looks up the actor's photo path and computes the name's lines, font size and height through
 * castRowLayout with FontCastMeasure, and data only reads those stored values back. CastDelegate
 * draws the stored lines and loads the photo at paint time, caching the pixmap. A photo file that
 * fails to load although its format has a reader is deleted and dropped from ActorPhotos, so
 * painting can remove files.
 */
#include "browsing/ui/CastList.h"

#include "browsing/ActorPhotos.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>
#include <array>
#include <optional>

namespace vidorka {

QFont FontCastMeasure::font(int pointSize)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(pointSize);
    return f;
}

const QFontMetrics& FontCastMeasure::metricsAt(int pointSize) const
{
    // The index is clamped to the array, 1 to 15: size 20 uses the size-15 metrics and 0 uses size
    // 1, each created on first use and then kept.
    const std::size_t i = std::size_t(std::clamp(pointSize, 1, int(m_metrics.size()) - 1));
    if (!m_metrics[i])
        m_metrics[i].emplace(font(int(i)));
    return *m_metrics[i];
}

int FontCastMeasure::width(const QString& text, int pointSize) const
{
    return metricsAt(pointSize).horizontalAdvance(text);
}

int FontCastMeasure::wrappedHeight(const QString& text, int boxWidth, int pointSize) const
{
    // The 100000 px tall box lets the wrapped text take any height it needs, so only the width
    // limits it.
    return metricsAt(pointSize).boundingRect(QRect(0, 0, boxWidth, 100000), Qt::TextWordWrap, text).height();
}

bool photoFormatKnown(const QString& path)
{
    // Content is tried first; the lowercased suffix decides only when the content names no format,
    // and a file without a suffix counts as unknown.
    if (!QImageReader::imageFormat(path).isEmpty())
        return true;
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return !suffix.isEmpty() && QImageReader::supportedImageFormats().contains(suffix);
}

QImage loadActorPhoto(const QString& path, ActorPhotos& photos)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (!image.isNull())
        return image;
    // A file that vanished meanwhile, or a format we cannot read, is left alone.
    if (QFileInfo::exists(path) && photoFormatKnown(path)) {
        // Only a known format that still fails to load counts as damaged: the file is removed and
        // ActorPhotos is told to forget the path.
        QFile::remove(path);
        photos.forget(path);
    }
    return {};
}

CastListModel::CastListModel(ActorPhotos& photos, QObject* parent)
    : QAbstractListModel(parent), m_photos(photos)
{}

void CastListModel::setCast(const std::vector<CastEntry>& cast, bool highDpi)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(cast.size());
    for (const CastEntry& entry : cast) {
        Row row{entry, m_photos.find(entry.key), {}};
        // The layout is measured here, once per row, knowing whether a photo path was found; data
        // and paint only read it back.
        row.layout = castRowLayout(entry.name, !row.photo.isEmpty(), highDpi, m_measure);
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

void CastListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int CastListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CastListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return row.entry.name;
    case Qt::SizeHintRole:
        // Rows are 105 px wide, with the height the layout measured.
        return QSize(105, row.layout.height);
    case KeyRole:
        return row.entry.key;
    case PhotoRole:
        return row.photo;
    case PointSizeRole:
        return row.layout.pointSize;
    case LinesRole:
        return row.layout.lines;
    default:
        return {};
    }
}

CastDelegate::CastDelegate(ActorPhotos& photos, QObject* parent)
    : QStyledItemDelegate(parent), m_photos(photos)
{}

QSize CastDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    return index.data(Qt::SizeHintRole).toSize();
}

void CastDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    // Background and focus as the style draws them, without the text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Clearing the text keeps the style from drawing the name; the stored lines are drawn below at
    // the stored font size.
    opt.text.clear();
    const QWidget* view = opt.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QString name = index.data(Qt::DisplayRole).toString();
    QColor colour = option.palette.color(QPalette::Text);
    // A filter match wins over selection: a matching name stays red even when its row is selected.
    if (castNameHighlighted(name, m_filter))
        colour = Qt::red;
    else if (selected)
        colour = Qt::black;

    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(colour);
    painter->setFont(FontCastMeasure::font(index.data(CastListModel::PointSizeRole).toInt()));
    const QStringList lines = index.data(CastListModel::LinesRole).toStringList();
    const int ascent = painter->fontMetrics().ascent();
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter->drawText(option.rect.left() + 3, option.rect.top() + 2 + 14 * int(i) + ascent, lines[i]);

    const QString photo = index.data(CastListModel::PhotoRole).toString();
    if (!photo.isEmpty()) {
        // Keyed by the file's time too, so a photo saved again by a later loading shows anew.
        const QString cacheKey = QStringLiteral("vidorka-photo:%1:%2")
                                     .arg(photo)
                                     .arg(QFileInfo(photo).lastModified().toMSecsSinceEpoch());
        QPixmap pixmap;
        // Nothing is cached after a failed load, so the next paint tries the file again.
        if (!QPixmapCache::find(cacheKey, &pixmap)) {
            const QImage image = loadActorPhoto(photo, m_photos);
            if (!image.isNull()) {
                pixmap = QPixmap::fromImage(image);
                QPixmapCache::insert(cacheKey, pixmap);
            }
        }
        if (!pixmap.isNull()) {
            // The photo's place depends on how many lines the name took and on the pixmap's width.
            const PhotoPlace place = castPhotoPlace(int(lines.size()), pixmap.width(), m_highDpi);
            painter->drawPixmap(option.rect.left() + place.x, option.rect.top() + place.y, pixmap);
        }
    }
    painter->restore();
}

} // namespace vidorka
