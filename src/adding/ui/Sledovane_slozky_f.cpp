#include "adding/ui/Sledovane_slozky_f.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace vidorka {

namespace {

using Side = WatchedWindowState::Side;

QPushButton* button(QStringView text, QWidget* parent)
{
    auto* b = new QPushButton(text.toString(), parent);
    b->setAccessibleName(text.toString());
    return b;
}

QListWidget* listBox(QStringView name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setAccessibleName(name.toString());
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setMouseTracking(true);
    return l;
}

} // namespace

WatchedFoldersDialog::WatchedFoldersDialog(WatchedFolders& folders, FileChooser& chooser, QWidget* parent)
    : QDialog(parent), m_state(folders, chooser), m_watched(listBox(WatchedTexts::WatchedLabel, this)),
      m_ignored(listBox(WatchedTexts::IgnoredLabel, this)), m_watch(button(WatchedTexts::WatchFolder, this)),
      m_ignoreFile(button(WatchedTexts::IgnoreFile, this)),
      m_ignoreFolder(button(WatchedTexts::IgnoreFolder, this)), m_remove(button(WatchedTexts::Remove, this)),
      m_close(button(WatchedTexts::Close, this))
{
    setWindowTitle(WatchedTexts::WindowCaption.toString());
    setModal(true);
    setAcceptDrops(true);
    auto* grid = new QGridLayout;
    auto* watchedLabel = new QLabel(WatchedTexts::WatchedLabel.toString(), this);
    auto* ignoredLabel = new QLabel(WatchedTexts::IgnoredLabel.toString(), this);
    watchedLabel->setBuddy(m_watched);
    ignoredLabel->setBuddy(m_ignored);
    grid->addWidget(watchedLabel, 0, 0);
    grid->addWidget(ignoredLabel, 0, 1);
    grid->addWidget(m_watched, 1, 0);
    grid->addWidget(m_ignored, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_watch, m_ignoreFile, m_ignoreFolder, m_remove, m_close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(760, 420);

    for (QListWidget* l : {m_watched, m_ignored}) {
        l->installEventFilter(this);
        l->viewport()->installEventFilter(this);
    }
    connect(m_watch, &QPushButton::clicked, this, [this] {
        m_state.watchFolder();
        refresh();
    });
    connect(m_ignoreFile, &QPushButton::clicked, this, [this] {
        m_state.ignoreFile();
        refresh();
    });
    connect(m_ignoreFolder, &QPushButton::clicked, this, [this] {
        m_state.ignoreFolder();
        refresh();
    });
    connect(m_remove, &QPushButton::clicked, this, &WatchedFoldersDialog::remove);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_watched, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_ignored, &QListWidget::currentRowChanged, this, [this] { refresh(); });
}

QListWidget* WatchedFoldersDialog::list(Side side) const
{
    return side == Side::Watched ? m_watched : m_ignored;
}

void WatchedFoldersDialog::showLists()
{
    m_state.shown();
    refresh();
    m_watch->setFocus();
    exec();
}

void WatchedFoldersDialog::done(int result)
{
    m_state.closed();
    QDialog::done(result);
}

void WatchedFoldersDialog::paintRow(Side side, int row)
{
    QListWidget* l = list(side);
    QListWidgetItem* item = l->item(row);
    if (!item)
        return;
    const bool marked = m_state.marks(side).marked(row);
    item->setBackground(marked ? QColor(QRgb(WatchedTexts::MarkColour)) : QBrush());
    item->setForeground(marked && row == l->currentRow() ? QBrush(Qt::red) : QBrush());
}

void WatchedFoldersDialog::refresh()
{
    for (Side side : {Side::Watched, Side::Ignored}) {
        QListWidget* l = list(side);
        const QStringList& rows = m_state.rows(side);
        const QSignalBlocker block(l);
        const int current = l->currentRow();
        if (l->count() != rows.size() || (rows.isEmpty() && l->count() != 1)) {
            l->clear();
            for (const QString& text : rows) {
                auto* item = new QListWidgetItem(text, l);
                item->setToolTip(text);
            }
            // An empty list shows one empty, disabled row.
            if (rows.isEmpty())
                new QListWidgetItem(l);
            l->setCurrentRow(std::clamp(current, 0, std::max(0, int(rows.size()) - 1)));
        } else {
            for (int i = 0; i < rows.size(); ++i) {
                l->item(i)->setText(rows[i]);
                l->item(i)->setToolTip(rows[i]);
            }
        }
        l->setEnabled(m_state.listEnabled(side));
        for (int i = 0; i < rows.size(); ++i)
            paintRow(side, i);
    }
    m_remove->setEnabled(m_state.removeEnabled());
}

void WatchedFoldersDialog::remove()
{
    const Side side = m_state.active();
    const auto focus = m_state.remove(list(side)->currentRow());
    refresh();
    switch (focus) {
    case WatchedWindowState::Focus::Stay:
        list(side)->setFocus();
        break;
    case WatchedWindowState::Focus::OtherList:
        list(m_state.active())->setFocus();
        break;
    case WatchedWindowState::Focus::WatchButton:
        m_watch->setFocus();
        break;
    case WatchedWindowState::Focus::IgnoreFileButton:
        m_ignoreFile->setFocus();
        break;
    }
}

void WatchedFoldersDialog::dropFolders(const QStringList& paths, QPoint pos)
{
    const QRect ignoredArea(m_ignored->mapTo(this, QPoint(0, 0)), m_ignored->size());
    m_state.drop(paths, ignoredArea.contains(pos));
    refresh();
}

void WatchedFoldersDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WatchedFoldersDialog::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    dropFolders(paths, event->position().toPoint());
    event->acceptProposedAction();
}

bool WatchedFoldersDialog::eventFilter(QObject* watched, QEvent* event)
{
    for (Side side : {Side::Watched, Side::Ignored}) {
        QListWidget* l = list(side);
        if (watched != l && watched != l->viewport())
            continue;
        Marks& marks = m_state.marks(side);
        const bool enabled = m_state.listEnabled(side);
        switch (event->type()) {
        case QEvent::FocusIn:
            m_state.setActive(side);
            break;
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton && enabled) {
                m_state.setActive(side);
                const int row = l->indexAt(e->position().toPoint()).row();
                if (row >= 0) {
                    marks.beginDrag(row);
                    m_rightDrag = true;
                    refresh();
                }
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (m_rightDrag && (e->buttons() & Qt::RightButton)) {
                const int row = l->indexAt(e->position().toPoint()).row();
                if (row >= 0) {
                    marks.dragOver(row);
                    refresh();
                }
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                m_rightDrag = false;
            break;
        case QEvent::ContextMenu:
            return true;
        case QEvent::KeyPress: {
            auto* e = static_cast<QKeyEvent*>(event);
            m_state.setActive(side);
            if (e->key() == Qt::Key_Delete) {
                remove();
                return true;
            }
            if (e->key() == Qt::Key_Insert && enabled) {
                marks.toggle(l->currentRow());
                refresh();
                return true;
            }
            if (e->modifiers() & Qt::ControlModifier && (e->key() == Qt::Key_A || e->key() == Qt::Key_Q)) {
                if (enabled)
                    e->key() == Qt::Key_A ? marks.markAll() : marks.unmarkAll();
                refresh();
                return true;
            }
            break;
        }
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vidorka
