/*
 * A dialog listing recent list files, where each way out closes the dialog first and then emits
 * exactly one signal. showFor fills a table with a visible name column and a hidden path column
 * and centres the dialog on its owner. Enter or a double-click sends openRequested with the
 * selected row's path, the second button sends chooseOtherRequested, and a drop or a clipboard
 * paste sends filesDropped with the local files. done emits closed only when the dialog was
 * visible.
 */
#include "core/ui/Otevrit_seznam_f.h"

#include "core/ListNames.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// Keeps only URLs naming local files, in their order; a null mime object gives an empty list,
// which handFiles still passes on.
QStringList localFiles(const QMimeData* mime)
{
    QStringList paths;
    if (!mime)
        return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

OpenListDialog::OpenListDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Otevřít seznam"));
    setFixedSize(240, 248);
    setAcceptDrops(true);

    m_table = new QTableWidget(0, 2, this);
    m_table->setObjectName(QStringLiteral("recentLists"));
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    // Column 1 holds the full path and stays hidden; openSelected reads it, while column 0 shows
    // the name with the path as its tool tip.
    m_table->setColumnHidden(1, true);
    m_table->setColumnWidth(0, 220);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setMouseTracking(true);
    m_table->setStyleSheet(QStringLiteral("QTableWidget::item:hover { background: palette(midlight); }"));
    // The filter sees the table's key presses before the table handles them, so Enter and paste
    // act here even with the table focused.
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { openSelected(); });

    auto* other = new QPushButton(QStringLiteral("Zvolit jiný"), this);
    auto* open = new QPushButton(QStringLiteral("Otevřít"), this);
    other->setObjectName(QStringLiteral("chooseOther"));
    open->setObjectName(QStringLiteral("open"));
    // Neither button is auto-default, so Enter never clicks one; the key handlers treat it as
    // opening the selected row.
    open->setAutoDefault(false);
    other->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, [this] { openSelected(); });
    connect(other, &QPushButton::clicked, this, [this] {
        close();
        emit chooseOtherRequested();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(other);
    buttons->addStretch(1);
    buttons->addWidget(open);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);
}

void OpenListDialog::showFor(const QString& recent)
{
    // Rows are rebuilt from scratch on every call; recentRows turns the stored string into name
    // and path pairs.
    m_table->setRowCount(0);
    for (const RecentRow& row : recentRows(recent)) {
        const int r = m_table->rowCount();
        m_table->insertRow(r);
        auto* name = new QTableWidgetItem(row.shown);
        name->setToolTip(row.path);
        m_table->setItem(r, 0, name);
        m_table->setItem(r, 1, new QTableWidgetItem(row.path));
    }
    // The top row is preselected, so Enter opens it at once.
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
    // Centred on the owner's frame; without a parent the dialog keeps its last position.
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    m_table->setFocus();
}

void OpenListDialog::openSelected()
{
    const int row = m_table->currentRow();
    // An empty table has no current row, and opening then does nothing.
    if (row < 0)
        return;
    const QString path = m_table->item(row, 1)->text();
    // Closed before the signal goes out, so whatever the receiver shows next is not under this
    // dialog.
    close();
    emit openRequested(path);
}

void OpenListDialog::handFiles(const QStringList& paths)
{
    close();
    emit filesDropped(paths);
}

bool OpenListDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openSelected();
            return true;
        }
        if (key->matches(QKeySequence::Paste)) {
            handFiles(localFiles(QApplication::clipboard()->mimeData()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenListDialog::keyPressEvent(QKeyEvent* event)
{
    // The same keys while focus is outside the table.
    if (event->matches(QKeySequence::Paste)) {
        handFiles(localFiles(QApplication::clipboard()->mimeData()));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        openSelected();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

void OpenListDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void OpenListDialog::dropEvent(QDropEvent* event)
{
    const QStringList paths = localFiles(event->mimeData());
    // The drop is accepted even when none of its URLs is a local file.
    event->acceptProposedAction();
    handFiles(paths);
}

void OpenListDialog::done(int result)
{
    // Visibility is read before QDialog::done hides the dialog, so a done on an already hidden
    // dialog emits no second closed.
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        emit closed();
}

} // namespace vidorka
