/*
 * Builds the modal print window around TiskLogic, which owns the options, the header and footer
 * texts and the generated page. The widgets write straight into the logic, and its changed
 * callback drives refresh. While the page is being generated, refresh shows the progress bar. Once
 * a page path is ready, it loads that path into the export engine's view and enables Print.
 * Printing asks for a printer, then PagePrinter produces a PDF with the header and footer, and the
 * finished handler sends that PDF to the chosen printer, offering retries when something fails.
 */
#include "output/ui/Tisk_f.h"

#include "core/Prompter.h"
#include "output/ExportEngine.h"
#include "output/ui/Dalsi_udaje_f.h"
#include "output/ui/ExportPrinting.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vidorka {

namespace {

constexpr char16_t PrintFailedText[] = u"Nepodařilo se vytisknout seznam. Přejete si to zkusit znovu?";

// Part names for the accessible names of the header and footer fields, by column: left, centre,
// right.
const std::array<QStringView, 3> PartNames = {u"vlevo", u"uprostřed", u"vpravo"};

} // namespace

Tisk_f::Tisk_f(Services services, QWidget* parent)
    : QDialog(parent), m_prompter(services.prompter), m_chooser(services.chooser),
      m_print(new QPushButton(QString::fromUtf16(TiskTexts::Print), this)),
      m_save(new QPushButton(QString::fromUtf16(TiskTexts::Save), this)),
      m_extra(new QPushButton(QString::fromUtf16(TiskTexts::ExtraData), this)),
      m_close(new QPushButton(QString::fromUtf16(TiskTexts::Close), this)),
      m_progress(new QProgressBar(this)), m_view(nullptr), m_extraWindow(new Dalsi_udaje_f(this)),
      m_printer(new PagePrinter(this))
{
    QString engineError;
    // Without an export engine the view is a label showing the error, and m_page stays empty, so
    // page loading is skipped.
    if (ExportEngine* engine = exportEngine(&engineError)) {
        m_page = engine->createView(this);
        m_view = m_page->widget();
    } else {
        m_view = new QLabel(engineError, this);
    }
    m_logic = std::make_unique<TiskLogic>(
        TiskLogic::Services{services.dataDir, services.settings, std::move(services.films),
                            std::move(services.listPath), measureExportText, &m_media});
    const QString caption = QString::fromUtf16(TiskTexts::Caption);
    setWindowTitle(caption);
    setModal(true);

    // Index i becomes TiskOption(i), so this order must match the enum. m_options.size() bounds
    // the loop, so the array needs at least that many texts.
    const char16_t* optionTexts[] = {TiskTexts::Poster, TiskTexts::Cast, TiskTexts::Plot, TiskTexts::Pages,
                                     TiskTexts::OriginalTitle};
    auto* options = new QHBoxLayout;
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        const auto option = TiskOption(i);
        auto* box = new QCheckBox(QString::fromUtf16(optionTexts[i]), this);
        box->setAccessibleName(box->text());
        box->setChecked(m_logic->option(option));
        // Each checkbox writes through to the logic at once.
        connect(box, &QCheckBox::toggled, this, [this, option](bool on) { m_logic->setOption(option, on); });
        options->addWidget(box);
        m_options[i] = box;
    }
    options->addStretch();

    auto* fields = new QGridLayout;
    const QString headerText = QString::fromUtf16(TiskTexts::Header);
    const QString footerText = QString::fromUtf16(TiskTexts::Footer);
    auto* headerLabel = new QLabel(headerText, this);
    auto* footerLabel = new QLabel(footerText, this);
    headerLabel->setAccessibleName(headerText);
    footerLabel->setAccessibleName(footerText);
    fields->addWidget(headerLabel, 0, 0);
    fields->addWidget(footerLabel, 1, 0);
    for (int part = 0; part < 3; ++part) {
        auto* header = new QLineEdit(m_logic->header()[std::size_t(part)], this);
        auto* footer = new QLineEdit(m_logic->footer()[std::size_t(part)], this);
        // chopped(1) drops the label's last character before the part name is added; a label "X:"
        // would give "X vlevo".
        header->setAccessibleName(headerText.chopped(1) + u' ' + PartNames[std::size_t(part)].toString());
        footer->setAccessibleName(footerText.chopped(1) + u' ' + PartNames[std::size_t(part)].toString());
        header->setToolTip(header->accessibleName());
        footer->setToolTip(footer->accessibleName());
        // textEdited, unlike textChanged, does not fire on setText, so showEvent's refill is not
        // written back.
        connect(header, &QLineEdit::textEdited, this,
                [this, part](const QString& text) { m_logic->header()[std::size_t(part)] = text; });
        connect(footer, &QLineEdit::textEdited, this,
                [this, part](const QString& text) { m_logic->footer()[std::size_t(part)] = text; });
        fields->addWidget(header, 0, part + 1);
        fields->addWidget(footer, 1, part + 1);
        m_headerFields[std::size_t(part)] = header;
        m_footerFields[std::size_t(part)] = footer;
    }

    // Nothing becomes the default by taking focus; Print is the only default.
    for (QPushButton* button : {m_print, m_save, m_extra, m_close}) {
        button->setAccessibleName(button->text());
        button->setAutoDefault(false);
    }
    m_print->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_print);
    buttons->addWidget(m_save);
    buttons->addWidget(m_extra);
    buttons->addStretch();
    buttons->addWidget(m_close);

    m_progress->setRange(0, 100);
    m_progress->setAccessibleName(caption);
    m_view->setAccessibleName(caption);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_view, 1);
    resize(800, 700);

    connect(m_print, &QPushButton::clicked, this, &Tisk_f::startPrint);
    connect(m_save, &QPushButton::clicked, this, [this] { m_logic->save(m_chooser, m_prompter); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_extra, &QPushButton::clicked, this, [this] {
        m_extraWindow->setFragment(m_logic->fragment());
        m_extraWindow->open();
    });
    connect(m_extraWindow, &QDialog::finished, this,
            [this] { m_logic->extraDataClosed(m_extraWindow->fragment()); });
    if (m_page) {
        m_page->setLoadedCallback([this](bool ok, const QString& path) {
            // Only the load that matches m_loading reveals the view, so a failed load or a late
            // load of an older path is ignored.
            if (!ok || path != m_loading)
                return;
            m_view->show();
            m_logic->pageLoaded();
        });
    }
    connect(m_printer, &PagePrinter::finished, this,
            [this](const QByteArray& pdf, int, const QString& error) { printFinished(pdf, error); });
    m_logic->setChangedCallback([this] { refresh(); });
    m_choosePrinter = [this](QPrinter& printer) {
        // Returns false when the print dialog is cancelled, which aborts the print.
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    refresh();
}

Tisk_f::~Tisk_f()
{
    // The logic waits for its worker, which may be handing it a last call.
    m_logic.reset();
}

void Tisk_f::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system; only the program's own showing resyncs the
    // options and tells the logic.
    if (event->spontaneous())
        return;
    // The settings dialog may have changed the options since the last showing.
    for (std::size_t i = 0; i < m_options.size(); ++i) {
        // Blocked so the resync does not call setOption back.
        const QSignalBlocker quiet(m_options[i]);
        m_options[i]->setChecked(m_logic->option(TiskOption(i)));
    }
    m_logic->shown();
    // Only the centre header field is reloaded from the logic after shown(); the other fields keep
    // their text.
    m_headerFields[1]->setText(m_logic->header()[1]);
}

void Tisk_f::done(int result)
{
    // Closed first so its finished handler hands the fragment to the logic before closed().
    if (m_extraWindow->isVisible())
        m_extraWindow->accept();
    m_logic->closed();
    QDialog::done(result);
    emit closedToGrid();
}

void Tisk_f::refresh()
{
    const TiskState& s = m_logic->state();
    // Remembered so Print takes the focus only when it switches from disabled to enabled.
    const bool wasEnabled = m_print->isEnabled();
    // Print also stays disabled while a print job is running.
    m_print->setEnabled(s.printEnabled && !m_printer->busy());
    m_save->setEnabled(s.saveEnabled);
    m_progress->setVisible(s.progressVisible);
    m_progress->setValue(s.progress);
    if (s.progressVisible) {
        // While generating, the view is hidden and m_loading is cleared, so the next page is
        // loaded even if its path is the same as before.
        m_view->hide();
        m_loading.clear();
    } else if (!s.pagePath.isEmpty() && m_loading != s.pagePath) {
        m_loading = s.pagePath;
        if (m_page)
            m_page->load(m_loading);
    }
    if (m_print->isEnabled() && !wasEnabled)
        m_print->setFocus();
}

void Tisk_f::startPrint()
{
    if (!m_logic->state().printEnabled || m_printer->busy())
        return;
    // A fresh printer for each job, kept as a member because printFinished sends the PDF to it
    // later.
    m_target = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!m_choosePrinter(*m_target))
        return;
    // Stays disabled until refresh runs after the job.
    m_print->setEnabled(false);
    m_printer->print(m_logic->generatedPage(), m_logic->printHeader(), m_logic->printFooter());
}

void Tisk_f::printFinished(const QByteArray& pdf, const QString& error)
{
    const QString caption = QString::fromUtf16(TiskTexts::Caption);
    const QString text = QString::fromUtf16(PrintFailedText);
    // An empty PDF counts as a failure even without an error text. A retry builds the PDF again
    // from the logic's current texts; declining runs refresh and reports false.
    if (pdf.isEmpty() || !error.isEmpty()) {
        if (askRetry(m_prompter, caption, text)) {
            m_printer->print(m_logic->generatedPage(), m_logic->printHeader(), m_logic->printFooter());
            return;
        }
        refresh();
        emit printed(false);
        return;
    }
    bool ok = true;
    // Each failed send asks again: two failures followed by a refusal end with ok false.
    while (!PagePrinter::toPrinter(pdf, *m_target)) {
        if (!askRetry(m_prompter, caption, text)) {
            ok = false;
            break;
        }
    }
    refresh();
    emit printed(ok);
}

} // namespace vidorka
