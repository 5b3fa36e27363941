#pragma once

#include "app/SettingsDialogLogic.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace vidorka {

class TemplateEditorGroup;
namespace sync {
class WebAccountGroup;
}

// "Nastavení": the settings dialog. It shows the settings and forwards every change to
// SettingsDialogLogic; it hosts the template editors and the web-account group, which the main
// window creates. Created once at start-up, then only shown and hidden (not modal). UI thread.
class SettingsDialog final : public QDialog
{
    Q_OBJECT

public:
    // Either group may be missing: its place is then shown inactive.
    struct Groups
    {
        TemplateEditorGroup* templates = nullptr;
        sync::WebAccountGroup* account = nullptr;
    };

    SettingsDialog(Settings& settings, Prompter& prompter, SettingsDialogHost& host, LauncherSetup launcher,
                   Groups groups, QWidget* parent = nullptr);

    SettingsDialogLogic& logic() { return m_logic; }

    // "&Nastavení" (after the main window disabled itself): the user changes the controls from now
    // on; the dialog is shown centred on the main window.
    void showDialog();
    // Upozornit_na_registracni_udaje (draw attention to the account): the web-account group's
    // green frame for 3000 ms.
    void Upozornit_na_registracni_udaje();
    // The login dialog's "Uložit" while this dialog is open: its fields take the credentials.
    void showCredentials(const QString& login, const QString& password);

    QPushButton* okButton() const { return m_ok; }
    QPushButton* launcherButton() const { return m_launcher; }
    QCheckBox* toggleBox(Toggle toggle) const;
    QCheckBox* columnBox(ColumnToggle column) const { return m_columns[std::size_t(column)]; }
    QLineEdit* customCaptionField(int index) const { return m_captions[std::size_t(index)]; }
    QRadioButton* fileOrderButton(int razeniSouboru) const { return m_fileOrder[std::size_t(razeniSouboru)]; }
    QRadioButton* missingButton(MissingChoice choice) const { return m_missing[std::size_t(choice)]; }
    QCheckBox* removeFilmBox() const { return m_removeFilm; }
    QSpinBox* hdFilmBox() const { return m_hdFilm; }
    QSpinBox* hdSeriesBox() const { return m_hdSeries; }
    QSpinBox* periodicSaveBox() const { return m_periodicMinutes; }
    QLineEdit* loginField() const { return m_login; }
    QLineEdit* passwordField() const { return m_password; }
    QComboBox* lookList() const { return m_looks; }
    QComboBox* hoverList() const { return m_hoverDelay; }
    QPushButton* colourButton() const { return m_colour; }

signals:
    // The closing steps have run.
    void closed();

public slots:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void focusFirstField();
    QGroupBox* buildStartGroup();
    QGroupBox* buildFilesGroup();
    QGroupBox* buildFileListGroup();
    QGroupBox* buildRememberGroup();
    QGroupBox* buildHdGroup();
    QGroupBox* buildCsfdGroup();
    QGroupBox* buildHoverGroup();
    QGroupBox* buildAutomaticGroup();
    QGroupBox* buildMissingGroup();
    QGroupBox* buildColumnsGroup();
    QGroupBox* buildWheelGroup();
    QGroupBox* buildUpdateGroup();
    QGroupBox* buildOtherGroup();
    QCheckBox* addToggle(Toggle toggle, QStringView caption, QWidget* parent);
    QCheckBox* addColumn(ColumnToggle column, QStringView caption, QWidget* parent);
    void chooseColour();
    void showColour();
    // The radio buttons and the sub-option follow the logic's choice.
    void showMissing();

    SettingsDialogLogic m_logic;
    QString m_startLook; // the look applied at start; a change applies only at the next start
    Groups m_groups;
    bool m_shownOnce = false;
    bool m_open = false;
    std::array<QCheckBox*, 16> m_toggles{};
    std::array<QCheckBox*, 10> m_columns{};
    std::array<QLineEdit*, 3> m_captions{};
    std::array<QRadioButton*, 2> m_fileOrder{};
    std::array<QRadioButton*, 3> m_missing{};
    QCheckBox* m_removeFilm = nullptr;
    QSpinBox* m_hdFilm = nullptr;
    QSpinBox* m_hdSeries = nullptr;
    QSpinBox* m_periodicMinutes = nullptr;
    QLineEdit* m_login = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_looks = nullptr;
    QComboBox* m_hoverDelay = nullptr;
    QPushButton* m_colour = nullptr;
    QPushButton* m_launcher = nullptr;
    QPushButton* m_ok = nullptr;
    QScrollArea* m_scroll = nullptr;
};

} // namespace vidorka
