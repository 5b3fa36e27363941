#pragma once

#include "browsing/Pickers.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace vidorka {

struct Settings;

// What the genre and country pickers share: the two mode boxes, "Označit vše", "Odznačit vše" and
// "OK". There is no cancel: however the window closes, its ticks apply (applied()). The window is
// not modal; the main window disables itself while it is open. UI thread.
class PickerWindow : public QDialog
{
    Q_OBJECT

public:
    // Shows the window centred on the main window, enabled although its parent is disabled.
    void showPicker();
    NameSelection selection() const { return m_state.selection(); }
    // Vycistit, and a middle click on the filter box: nothing ticked.
    void clearTicks();
    // The mode flags as the settings file keeps them.
    void loadFlags(bool onlySelected, bool allSelected);
    bool onlySelected() const { return m_state.onlySelected; }
    bool allSelected() const { return m_state.allSelected; }

signals:
    void applied();

protected:
    PickerWindow(PickerState& state, const QString& caption, QWidget* parent);
    QWidget* buildBottom();
    // The lists show the state again (after a rebuild or a tick of every name).
    virtual void showTicks() = 0;
    virtual void prepareShowing() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    static void fillList(QListWidget* list, int first, int count, const PickerState& state);
    static void addRows(QListWidget* list, const QStringList& names, int first, int count);
    void tickAll(bool ticked);

    PickerState& m_state;
    QCheckBox* m_only = nullptr;
    QCheckBox* m_all = nullptr;
    QPushButton* m_ok = nullptr;
};

// "Výběr žánrů": the 39 genres in three lists of 13 that the keys move across as one column.
class GenrePickerWindow final : public PickerWindow
{
    Q_OBJECT

public:
    explicit GenrePickerWindow(QWidget* parent = nullptr);
    QListWidget* list(int i) const { return m_lists[std::size_t(i)]; }
    // The genre that holds the selection, 0-38.
    int currentIndex() const { return m_current; }

protected:
    void showTicks() override;
    void prepareShowing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(int index);
    void rowClicked(int list, QListWidgetItem* item);

    GenrePicker m_genres;
    std::array<QListWidget*, 3> m_lists{};
    int m_current = 0;
};

// "Výběr zemí": every country of the list, rebuilt from the film table each time it is shown.
class CountryPickerWindow final : public PickerWindow
{
    Q_OBJECT

public:
    CountryPickerWindow(const std::vector<FilmRecord>& films, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }

protected:
    void showTicks() override;
    void prepareShowing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::vector<FilmRecord>& m_films;
    CountryPicker m_countries;
    QListWidget* m_list = nullptr;
};

} // namespace vidorka
