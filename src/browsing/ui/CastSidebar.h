#pragma once

#include "browsing/DetailTexts.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListView;

namespace vidorka {

class ActorPhotos;
struct Endpoints;
class CastDelegate;
class CastListModel;
class WebButton;

// The cast sidebar at the grid's right edge: "Hrají:", the actor filter box, the cast list with
// names and photos, "ČSFD" (the actor's page) and "&Kde hraje". The detail panel fills it; the main
// window places it and applies the actor filter. UI thread.
class CastSidebar final : public QWidget
{
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl&)>;

    CastSidebar(ActorPhotos& photos, const Endpoints& endpoints, QWidget* parent = nullptr);

    // Fills the cast list (an empty cast disables the list and the two buttons).
    void showCast(const std::vector<CastEntry>& cast);
    // Zakazat: the cast list emptied and disabled, the buttons disabled.
    void clear();
    // "Hrají:" shows only while the grid is enabled.
    void setLabelVisible(bool visible);
    // The filter box's text as the filters hold it (after a reset, say); emits nothing.
    void setActorFilter(const QString& text);
    void setOpener(Opener opener) { m_open = std::move(opener); }

    QLineEdit* filterBox() const { return m_filter; }
    QListView* castList() const { return m_list; }
    CastListModel* castModel() const { return m_model; }
    QLabel* label() const { return m_label; }
    WebButton* csfdButton() const { return m_csfd; }
    WebButton* whereButton() const { return m_where; }
    // The address the actor "ČSFD" button opens for the selected row; empty without one.
    QString selectedActorAddress() const;

signals:
    // The actor filter box changed (typed, or "&Kde hraje"): the main window filters by it.
    void actorFilterEdited(const QString& text);
    void focusGridRequested();

private:
    void openSelectedActor();
    void whereActorPlays();

    ActorPhotos& m_photos;
    QString m_csfdBase;
    Opener m_open;
    QLabel* m_label = nullptr;
    QLineEdit* m_filter = nullptr;
    QListView* m_list = nullptr;
    CastListModel* m_model = nullptr;
    CastDelegate* m_delegate = nullptr;
    WebButton* m_csfd = nullptr;
    WebButton* m_where = nullptr;
};

} // namespace vidorka
