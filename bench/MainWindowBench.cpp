// Figures for the main window, offscreen: with 50,000 films open, a title keystroke to a settled
// and painted grid, a header sort, one full viewport paint, opening the country picker; then the
// start of the program with a 300-film list (until its caption is set and the window painted)
// against a bare Qt window that only shows itself, both as fresh processes. "--start": the start
// figures only.

#include "app/ui/Vidorka_f.h"
#include "browsing/ui/FilmGrid.h"
#include "browsing/ui/FilterBar.h"
#include "browsing/ui/Pickers_f.h"
#include "core/Clock.h"
#include "core/FilmList.h"
#include "core/ListIo.h"
#include "core/Prompter.h"
#include "core/SecretStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

// Answers each question with its own default button.
struct NoPrompter final : Prompter
{
    int ask(const Question& q) override { return q.defaultButton; }
};

// Takes a copy, sorts it and returns v[size / 2]; the vector must not be empty. With the six
// keystroke samples that is index 3, the upper of the two middle values, and with the 20 paint
// samples it is index 10.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The fixed seed 7 makes the list the same on every run. Each title is three random words, each
// followed by a space, then the index, so titles never repeat; the two genres or two countries of
// a film may be the same.
std::vector<FilmRecord> makeFilms(int count)
{
    static const char16_t* const words[] = {
        u"Kolja",  u"Pelíšky",   u"Samotáři", u"Obecná",   u"škola",   u"Návrat",
        u"idiota", u"Šakalí",    u"léta",     u"Vesničko", u"má",      u"středisková",
        u"Ostře",  u"sledované", u"vlaky",    u"Marketa",  u"Lazarová"};
    static const char16_t* const countries[] = {u"Česko",   u"Slovensko", u"Irsko", u"Severní Irsko",
                                                u"Německo", u"Francie",   u"USA",   u"Velká Británie",
                                                u"Polsko",  u"Itálie"};
    static const char16_t* const genres[] = {u"Drama", u"Komedie", u"Krimi", u"Romantický", u"Western"};
    std::mt19937 random(7);
    std::vector<FilmRecord> films(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        FilmRecord& f = films[std::size_t(i)];
        QString title;
        for (int w = 0; w < 3; ++w)
            title += QString::fromUtf16(words[random() % std::size(words)]) + u" "_s;
        f[Col::Title] = title + QString::number(i);
        f[Col::Genres] =
            QString::fromUtf16(genres[random() % 5]) + u" / "_s + QString::fromUtf16(genres[random() % 5]);
        f[Col::Country] = QString::fromUtf16(countries[random() % 10]) + u", "_s +
                          QString::fromUtf16(countries[random() % 10]);
        f[Col::Director] = u"Jan Hřebejk"_s;
        // Years fall in 1930 to 2024, lengths in 70 to 169, and ratings in 0 to 100.
        f[Col::Year] = QString::number(1930 + int(random() % 95));
        f[Col::Length] = QString::number(70 + int(random() % 100));
        f[Col::CsfdRating] = QString::number(random() % 101);
        f[Col::Url] = u"https://www.csfd.cz/film/%1"_s.arg(i);
    }
    return films;
}

// The secret store and prompter are static, so the pointers handed out stay valid after the
// function returns; every window in the process shares them.
AppEnvironment environment(const QString& dataDir, const QStringList& args)
{
    static MemorySecretStore secrets;
    static NoPrompter prompter;
    AppEnvironment env;
    env.dataDir = dataDir;
    env.arguments = args;
    env.clock = &Clock::system();
    env.secrets = &secrets;
    env.prompter = &prompter;
    return env;
}

// Polls the condition and processes events for up to 10 ms between polls. It returns false once
// more than timeoutMs has passed without the condition holding.
bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Child process: shows a window and quits at its first paint (after the caption names the list).
int startChild(const QString& list, const QString& dataDir)
{
    // Quits on the first paint seen after ready() holds. The quit is queued with a zero-delay
    // timer, so the current paint finishes before the event loop exits, and every event is still
    // passed on.
    struct PaintWatch : QObject
    {
        std::function<bool()> ready;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && ready())
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return QObject::eventFilter(o, e);
        }
    } watch;
    // The window is owned by the unique_ptr declared after watch, so it is destroyed before its
    // event filter.
    auto* main = new TForm1(environment(dataDir, {list}));
    std::unique_ptr<QWidget> window(main);
    // The caption contains "Start", the base name of the list file that startFigures writes, only
    // once that list has been opened.
    watch.ready = [main] {
        return main->windowTitle().contains(u"Start"_s);
    };
    window->installEventFilter(&watch);
    window->show();
    return QApplication::exec();
}

// Start: fresh processes, the median of seven each; the bare window is a program of its own,
// linking Qt Widgets only.
int startFigures(const QTemporaryDir& tmp)
{
    const QString small = tmp.filePath(u"Start.xls"_s);
    writeListFile(small, makeFilms(300));
    // Measures wall time from process start to exit. On a 30 s timeout the child is killed and
    // reaped and -1 is returned, and that value then goes into the median like any other.
    auto run = [&](const QString& program, const QStringList& childArgs) {
        QElapsedTimer t;
        t.start();
        QProcess child;
        child.start(program, childArgs);
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished();
            return -1.0;
        }
        return ms(t);
    };
    std::vector<double> bare, main;
    // The two programs alternate within each of the seven rounds.
    for (int i = 0; i < 7; ++i) {
        bare.push_back(run(QStringLiteral(VIDORKA_BARE_WINDOW_PATH), {}));
        // The child is this same executable in --child-main mode, given the 300-film list and the
        // start-data/ folder that main prepared with a settings file.
        main.push_back(run(QCoreApplication::applicationFilePath(),
                           {u"--child-main"_s, small, tmp.filePath(u"start-data/"_s)}));
    }
    std::printf("start to a painted window: bare Qt window %.0f ms, Vidorka with 300 films %.0f ms (%.2fx, "
                "target 1.5x)\n",
                median(bare), median(main), median(main) / median(bare));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // This is set before QApplication is constructed so that it takes effect, and the child
    // processes inherit it through the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Child mode is checked first, before any temporary files are made.
    if (args.size() >= 4 && args[1] == u"--child-main")
        return startChild(args[2], args[3]);

    QTemporaryDir tmp;
    // An existing settings file: not a first start, which would show the wizard instead.
    for (const QString& folder : {u"data"_s, u"start-data"_s}) {
        QDir(tmp.path()).mkpath(folder);
        // Opening write-only creates the empty file, and the temporary QFile closes it at the end
        // of the statement.
        QFile(tmp.filePath(folder + u"/Vidorka.ini"_s)).open(QIODevice::WriteOnly);
    }
    // "--start": the start figures only.
    if (args.contains(u"--start"_s))
        return startFigures(tmp);
    const QString dataDir = tmp.filePath(u"data/"_s);
    const QString big = tmp.filePath(u"Velký.xls"_s);
    if (!writeListFile(big, makeFilms(50000))) {
        std::fprintf(stderr, "cannot write the list\n");
        return 1;
    }

    TForm1 window(environment(dataDir, {big}));
    window.resize(1200, 800);
    window.show();
    // Waits up to 120 s until start-up has finished, the window is enabled and the model holds all
    // 50,000 rows.
    if (!waitFor(
            [&] {
                return window.startupFinished() && window.isEnabled() &&
                       window.grid()->model()->rowCount() == 50000;
            },
            120000)) {
        std::fprintf(stderr, "the list did not open\n");
        return 1;
    }
    FilmGrid* grid = window.grid();
    QLineEdit* title = window.filterBar()->textBox(Col::Title);

    std::vector<double> keystroke;
    // Types "kol" one key at a time, then removes it with three Backspaces, giving six timed
    // samples of a filter change plus a paint.
    for (const QString& text : {u"k"_s, u"o"_s, u"l"_s}) {
        QElapsedTimer t;
        t.start();
        QTest::keyClicks(title, text);
        // repaint() paints at once, unlike update(), so the timing includes painting the grid.
        grid->viewport()->repaint();
        keystroke.push_back(ms(t));
    }
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::keyClick(title, Qt::Key_Backspace);
        grid->viewport()->repaint();
        keystroke.push_back(ms(t));
    }

    std::vector<double> sort;
    QHeaderView* header = grid->horizontalHeader();
    // Each click lands 5 pixels into the column's header section; the title column is clicked
    // twice.
    for (int col : {Col::Title, Col::Year, Col::Title, Col::CsfdRating}) {
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(col) + 5, 5));
        grid->viewport()->repaint();
        sort.push_back(ms(t));
    }

    std::vector<double> paint;
    for (int i = 0; i < 20; ++i) {
        QElapsedTimer t;
        t.start();
        grid->viewport()->repaint();
        paint.push_back(ms(t));
    }

    std::vector<double> picker;
    // The picker is closed and the pending events are handled after each sample, so every opening
    // starts from a closed picker.
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        window.picker(false)->showPicker();
        window.picker(false)->repaint();
        picker.push_back(ms(t));
        window.picker(false)->close();
        QCoreApplication::processEvents();
    }

    std::fflush(stdout);
    // Visible rows are the viewport height divided by the first row's height, and std::max keeps
    // the divisor at least 1.
    std::printf("films: 50000, visible rows: %d\n",
                grid->viewport()->height() / std::max(1, grid->rowHeight(0)));
    std::printf("title keystroke to a painted grid: median %.1f ms, worst %.1f ms (target 30)\n",
                median(keystroke), *std::max_element(keystroke.begin(), keystroke.end()));
    std::printf("header sort: median %.1f ms, worst %.1f ms (target 200)\n", median(sort),
                *std::max_element(sort.begin(), sort.end()));
    std::printf("one full viewport paint: median %.2f ms (target 16)\n", median(paint));
    std::printf("opening the country picker: median %.1f ms (target 50)\n", median(picker));

    // A full run ends with the start figures as well, using the same temporary folder.
    return startFigures(tmp);
}
