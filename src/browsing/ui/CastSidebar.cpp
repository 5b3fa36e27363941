/*
 * Builds the cast sidebar and ties its filter box, cast list and two buttons together. showCast
 * hands the cast and the screen's DPI to the model and the DPI to the delegate, then enables the
 * list and buttons only for a non-empty cast; clear disables them again. Enter, double-click and
 * the "ČSFD" button all go through openSelectedActor, which reads the selected row's key. Typed
 * filter text and "&Kde hraje" both end in actorFilterEdited, while setActorFilter updates the box
 * and the red highlighting without emitting.
 */
#include "browsing/ui/CastSidebar.h"

#include "browsing/ActorPhotos.h"
#include "browsing/DetailTexts.h"
#include "browsing/ui/CastList.h"
#include "browsing/ui/WebButton.h"
#include "core/Endpoints.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vidorka {

namespace {

// Enter on a cast row opens the actor's page; Ctrl+A selects nothing.
class CastListView final : public QListView
{
public:
    using QListView::QListView;
    std::function<void()> onEnter;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::SelectAll)) {
            event->accept();
            return;
        }
        // Enter is taken only when a handler is set; otherwise the list's own key handling gets
        // it.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onEnter) {
            onEnter();
            event->accept();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

bool highDpiScreen(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    // Anything above 96 logical DPI counts as high: 120 or 144 is high, 96 is not.
    return screen && screen->logicalDotsPerInch() > 96;
}

} // namespace

CastSidebar::CastSidebar(ActorPhotos& photos, const Endpoints& endpoints, QWidget* parent)
    : QWidget(parent), m_photos(photos), m_csfdBase(endpoints.csfdBase),
      m_open([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_label = new QLabel(QStringLiteral("Hrají:"), this);
    m_filter = new QLineEdit(this);
    // The filter box is 2 px narrower than the list below it.
    m_filter->setFixedWidth(CastListWidth - 2);
    m_filter->setAccessibleName(QStringLiteral("Hrají"));
    m_label->setBuddy(m_filter);
    auto* list = new CastListView(this);
    m_list = list;
    m_list->setFixedWidth(CastListWidth);
    m_list->setAccessibleName(QStringLiteral("Herci"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setUniformItemSizes(false);
    m_model = new CastListModel(m_photos, this);
    m_delegate = new CastDelegate(m_photos, this);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // The view is created as CastListView so this handler can be set; m_list holds it only as a
    // QListView.
    list->onEnter = [this] {
        openSelectedActor();
    };
    m_csfd = new WebButton(QStringLiteral("ČSFD"),
                           QStringLiteral("Otevře stránku s hercem na ") + endpoints.csfdSiteName, this);
    m_where = new WebButton(QStringLiteral("&Kde hraje"),
                            QStringLiteral("Zobrazí pouze filmy, ve kterých hraje vybraný herec"), this);
    layout->addWidget(m_label);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_csfd);
    layout->addWidget(m_where);

    connect(m_filter, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_filter->setToolTip(text);
        m_delegate->setActorFilter(text);
        m_list->viewport()->update();
        emit actorFilterEdited(text);
    });
    connect(m_list, &QListView::doubleClicked, this, [this] { openSelectedActor(); });
    connect(m_csfd, &QPushButton::clicked, this, [this] { openSelectedActor(); });
    // A right press copies the same address the button would open, and copies nothing when no row
    // is selected.
    connect(m_csfd, &WebButton::rightPressed, this, [this] {
        const QString address = selectedActorAddress();
        if (!address.isEmpty())
            QApplication::clipboard()->setText(address);
    });
    connect(m_where, &QPushButton::clicked, this, [this] { whereActorPlays(); });
    // The sidebar starts empty and disabled until showCast fills it.
    clear();
}

void CastSidebar::showCast(const std::vector<CastEntry>& cast)
{
    const bool any = !cast.empty();
    // The scroll bar stays hidden while the rows are measured.
    m_list->verticalScrollBar()->setVisible(false);
    m_model->setCast(cast, highDpiScreen(this));
    // The delegate gets the same DPI answer as the model, so photos are placed by the same rule
    // the rows were measured with.
    m_delegate->setHighDpi(highDpiScreen(this));
    m_list->verticalScrollBar()->setVisible(true);
    if (any)
        m_list->setCurrentIndex(m_model->index(0, 0));
    m_list->setEnabled(any);
    m_csfd->setEnabled(any);
    m_where->setEnabled(any);
}

void CastSidebar::clear()
{
    m_model->clear();
    m_list->setEnabled(false);
    m_csfd->setEnabled(false);
    m_where->setEnabled(false);
}

void CastSidebar::setLabelVisible(bool visible)
{
    m_label->setVisible(visible);
}

void CastSidebar::setActorFilter(const QString& text)
{
    // setText does not emit textEdited, so the connection above stays silent and no filtering is
    // triggered from here.
    m_filter->setText(text);
    m_filter->setToolTip(text);
    m_delegate->setActorFilter(text);
    m_list->viewport()->update();
}

QString CastSidebar::selectedActorAddress() const
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return {};
    return actorAddress(m_csfdBase, current.data(CastListModel::KeyRole).toString());
}

void CastSidebar::openSelectedActor()
{
    const QString address = selectedActorAddress();
    // A disabled button means no cast is shown, so Enter and double-click do nothing then either.
    if (!m_csfd->isEnabled() || address.isEmpty())
        return;
    // Keys come from lists and the web service: only a web address goes to the system's opener.
    if (isWebAddress(address))
        m_open(QUrl(address));
    // The grid gets focus back even when the address was not a web address and nothing was opened.
    emit focusGridRequested();
}

void CastSidebar::whereActorPlays()
{
    const QModelIndex current = m_list->currentIndex();
    if (!current.isValid())
        return;
    QString name = current.data(Qt::DisplayRole).toString();
    // Trailing spaces are dropped, so a name stored as "Name  " filters as "Name".
    while (name.endsWith(u' '))
        name.chop(1);
    setActorFilter(name);
    m_list->setFocus();
    // setActorFilter emits nothing, so the signal is sent here for the main window to filter by.
    emit actorFilterEdited(name);
}

} // namespace vidorka
