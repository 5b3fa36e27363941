/*
 * Builds and runs the wizard window: a white page with a title and two text columns above a bar
 * with Finish, Back and Next. WizardLogic holds the current page; after each change showPage
 * copies its texts and button states into the widgets, and applyFocus moves focus where the logic
 * says. The constructor steps the logic through every page of both variants, first start and not,
 * to find one fixed size that fits all of them. Next on the last page accepts and Finish rejects;
 * either way done() closes the logic and emits closed with its outcome.
 */
#include "app/ui/Pruvodce_f.h"

#include "app/ui/WhitePage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vidorka {

namespace {

// Client area of the design; DejaVu Sans is wider than Tahoma, so the pages may need more.
constexpr QSize DesignSize(676, 377);

QLabel* textLabel(QWidget* parent, int pixelSize)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WhitePage::font(pixelSize));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* button(QStringView caption, QWidget* parent)
{
    auto* b = new QPushButton(caption.toString(), parent);
    b->setAccessibleName(caption.toString());
    return b;
}

} // namespace

WizardWindow::WizardWindow(const QString& dataDir, QWidget* parent) : QDialog(parent), m_logic(dataDir)
{
    setWindowTitle(WizardTexts::Caption.toString());
    setAccessibleName(WizardTexts::Caption.toString());
    // Minimise and close buttons but no maximise button; minimising is reported through
    // changeEvent.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    auto* page = new QWidget(this);
    WhitePage::makeWhite(page);
    m_title = textLabel(page, 32);
    m_title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_left = textLabel(page, 13);
    m_right = textLabel(page, 13);
    // Labels are read by their text; a screen reader gets the page's text as their name.
    auto* texts = new QHBoxLayout;
    texts->setSpacing(24);
    texts->addWidget(m_left);
    // The right column takes the spare width.
    texts->addWidget(m_right, 1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(8, 8, 8, 8);
    pageLayout->addWidget(m_title);
    pageLayout->addLayout(texts, 1);

    QHBoxLayout* barLayout = nullptr;
    QWidget* bar = WhitePage::bottomBar(this, &barLayout);
    m_finish = button(WizardTexts::Finish, bar);
    m_back = button(WizardTexts::Back, bar);
    m_next = button(WizardTexts::Next, bar);
    barLayout->addWidget(m_finish);
    barLayout->addStretch();
    barLayout->addWidget(m_back);
    barLayout->addWidget(m_next);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(page, 1);
    layout->addWidget(bar);

    connect(m_finish, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_back, &QPushButton::clicked, this, [this] {
        m_logic.back();
        showPage();
        applyFocus();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        // When next() returns true the wizard ends with accept() instead of showing another page.
        if (m_logic.next()) {
            accept();
            return;
        }
        showPage();
        applyFocus();
    });

    // Not resizable: the size fits the largest page of either variant. Measured from the labels,
    // since the layouts of a window not yet shown keep their old hints.
    const QMargins margins = pageLayout->contentsMargins();
    QSize size = DesignSize;
    // Width is margins plus the left text, plus spacing and the right text when shown: with a
    // 200-pixel left and 300-pixel right text, 8+8+200+24+300 = 540, so the design width 676
    // stays.
    for (bool firstStart : {true, false}) {
        m_logic.show(firstStart);
        for (int p = 0; p < WizardLogic::PageCount; ++p) {
            showPage();
            const QSize left = m_left->sizeHint();
            // A hidden right column counts as zero; isHidden follows setVisible even before the
            // window is shown.
            const QSize right = m_right->isHidden() ? QSize(0, 0) : m_right->sizeHint();
            int width = margins.left() + margins.right() + left.width();
            if (!m_right->isHidden())
                width += texts->spacing() + right.width();
            int height = margins.top() + margins.bottom() + std::max(left.height(), right.height()) +
                         bar->sizeHint().height();
            if (!m_title->isHidden())
                height += m_title->sizeHint().height() + pageLayout->spacing();
            size = size.expandedTo(QSize(width, height));
            m_logic.next();
        }
    }
    // Leaves the logic on the later-start variant; showWizard sets the variant again anyway.
    m_logic.show(false);
    showPage();
    setFixedSize(size);
}

void WizardWindow::showWizard(bool firstStart)
{
    m_logic.show(firstStart);
    showPage();
    show();
    WhitePage::centreOnParent(this);
    raise();
    activateWindow();
    applyFocus();
}

void WizardWindow::showPage()
{
    const WizardPage page = m_logic.content();
    m_title->setVisible(page.titleShown);
    m_title->setText(page.title);
    m_title->setAccessibleName(page.title);
    m_left->setText(WhitePage::lines(page.left));
    // The accessible name is only the text up to the first '\r'.
    m_left->setAccessibleName(page.left.section(u'\r', 0, 0));
    m_right->setText(WhitePage::lines(page.right));
    m_right->setAccessibleName(page.right.section(u'\r', 0, 0));
    // Pages without right text hide that column, which the sizing loop relies on.
    m_right->setVisible(!page.right.isEmpty());
    m_back->setEnabled(m_logic.backEnabled());
    m_next->setEnabled(m_logic.nextEnabled());
}

void WizardWindow::applyFocus()
{
    switch (m_logic.focus()) {
    case WizardFocus::Finish:
        m_finish->setFocus();
        break;
    case WizardFocus::Back:
        m_back->setFocus();
        break;
    case WizardFocus::Next:
        m_next->setFocus();
        break;
    }
}

void WizardWindow::done(int result)
{
    // The logic closes before the base hides the window, and showPage makes the hidden window
    // match the logic's state after closing; closed is emitted last.
    const WizardClosed what = m_logic.close();
    showPage();
    QDialog::done(result);
    emit closed(what);
}

void WizardWindow::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only a change that ends minimised emits; restoring does not.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit minimised();
}

} // namespace vidorka
