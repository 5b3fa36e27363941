/*
 * Declares the adapter that the add dialog and a loading run call back into: `AddingHost`
 * implements both `AddDialogHost` and `csfd::LoadingHost` by reaching into a `TForm1` held by
 * reference. It runs on the UI thread only.
 */
#pragma once

#include "adding/AddDialog.h"
#include "csfd/Tvlakno.h"

namespace vidorka {

class TForm1;

// What the add dialog and a loading run ask of the main window. UI thread.
class AddingHost final : public AddDialogHost, public csfd::LoadingHost
{
public:
    // The window is held by reference and not owned, so the window must outlive the host.
    explicit AddingHost(TForm1& window) : w(window) {}

    // AddDialogHost
    std::span<const FilmRecord> films() const override;
    void setMainWindowEnabled(bool enabled) override;
    void showDialog() override;
    void showSkippedFiles(SkippedFiles& skipped) override;
    bool startBatchSearch(csfd::SearchJob job, int waitingRows) override;
    bool startSingleSearch(csfd::SearchJob job) override;
    bool startAdding(csfd::DialogLoadRequest request) override;

    // LoadingHost
    void setCurrentFilm(int row) override;
    void setFiltering(bool on) override;
    int topVisibleRow() const override;
    void Povolit_stahovani(bool state) override;
    csfd::LoginSettings loginSettings() const override;
    void showLoginDialog() override;
    void loginFailed() override;
    void forgetPassword() override;
    void addFileToFilm(FilmList& films, int row, const QString& entry) override;
    void orderFilmFiles(FilmList& films, int row) override;
    void unignore(const QString& entry) override;
    void runFinished(const Finish& finish) override;

private:
    TForm1& w;
};

} // namespace vidorka
