#pragma once

#include "media/MediaValues.h"
#include "output/ExportMedia.h"
#include "output/TiskLogic.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;

namespace vidorka {

class Dalsi_udaje_f;
class ExportPageView;
class FileChooser;
class PagePrinter;
class Prompter;

// "Export / Tisk": the films as one HTML page shown in a web view, printed with a three-part
// header and footer or saved. The view comes from the web engine module, loaded when the window
// is first made. The decisions are TiskLogic's; this shows and forwards. Created once
// by the main window and opened modally (exec()); the generation restarts on every change. UI
// thread.
class Tisk_f final : public QDialog
{
    Q_OBJECT

public:
    struct Services
    {
        QString dataDir;
        Settings& settings;
        Prompter& prompter;
        FileChooser& chooser;
        // The films to export: the marked rows in display order, else the shown rows.
        std::function<std::vector<FilmRecord>()> films;
        // The open list file (its name heads the page and names the saved file).
        std::function<QString()> listPath;
    };
    explicit Tisk_f(Services services, QWidget* parent = nullptr);
    ~Tisk_f() override;

    TiskLogic& logic() { return *m_logic; }
    // Writes "další údaje.htm"; the main window calls it when the program closes.
    bool saveExtraData() const { return m_logic->saveExtraData(); }

    // Chooses the printer for "Vytisknout" (the print dialog unless replaced, as tests do).
    void setPrinterChooser(std::function<bool(QPrinter&)> choose) { m_choosePrinter = std::move(choose); }

    QCheckBox* optionBox(TiskOption option) const { return m_options[std::size_t(option)]; }
    QLineEdit* headerField(int part) const { return m_headerFields[std::size_t(part)]; }
    QLineEdit* footerField(int part) const { return m_footerFields[std::size_t(part)]; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* extraButton() const { return m_extra; }
    QPushButton* closeButton() const { return m_close; }
    QProgressBar* progressBar() const { return m_progress; }
    // The web view (a note in its place when the web engine module could not be loaded).
    QWidget* view() const { return m_view; }
    Dalsi_udaje_f* extraWindow() const { return m_extraWindow; }

signals:
    // A print has gone to the printer (ok) or failed.
    void printed(bool ok);
    // The window closed; the main window puts the focus back on its grid.
    void closedToGrid();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void refresh();
    void startPrint();
    void printFinished(const QByteArray& pdf, const QString& error);

    LibMediaReader m_reader;
    FilmExportMedia m_media{m_reader};
    Prompter& m_prompter;
    FileChooser& m_chooser;
    std::unique_ptr<TiskLogic> m_logic;
    std::array<QCheckBox*, 5> m_options{};
    std::array<QLineEdit*, 3> m_headerFields{};
    std::array<QLineEdit*, 3> m_footerFields{};
    QPushButton* m_print;
    QPushButton* m_save;
    QPushButton* m_extra;
    QPushButton* m_close;
    QProgressBar* m_progress;
    std::unique_ptr<ExportPageView> m_page;
    QWidget* m_view;
    Dalsi_udaje_f* m_extraWindow;
    PagePrinter* m_printer;
    std::unique_ptr<QPrinter> m_target;
    std::function<bool(QPrinter&)> m_choosePrinter;
    QString m_loading; // the page the view is loading
};

} // namespace vidorka
