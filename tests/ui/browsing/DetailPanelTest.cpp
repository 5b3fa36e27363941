/*
 * Exercises DetailPanel, which shows one film's title, poster, plot, note, files, links and a cast
 * sidebar, as well as the actor-photo loader. SetUp writes a blue photo for actor 1 and a poster
 * into a temp data folder. It adds two films, one full and one with only a title and a non-web
 * url, then clears the modified flag so that tests can see edits set it again. The panel's opener
 * callback records addresses instead of opening them. A standalone test feeds the photo loader
 * good, damaged and unknown files and checks which load and which are deleted.
 */
#include "browsing/ui/DetailPanel.h"

#include "browsing/ActorPhotos.h"
#include "browsing/ui/CastList.h"
#include "browsing/ui/CastSidebar.h"
#include "browsing/ui/WebButton.h"
#include "core/DataDir.h"
#include "core/Endpoints.h"
#include "core/FilmList.h"
#include "core/Settings.h"
#include "support/FilmBuilder.h"
#include "support/TestClock.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

class DetailPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dataDir = tmp.path() + u'/';
        // Photos live in a subfolder named by DataFiles::ActorPhotos and are looked up by the
        // number before the slug's dash.
        photoFolder = dataDir + QString::fromUtf16(DataFiles::ActorPhotos) + u'/';
        ASSERT_TRUE(QDir().mkpath(photoFolder));
        QImage image(100, 132, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(photoFolder + u"1.png"_s));
        ASSERT_TRUE(image.save(dataDir + u"obrázky/plakat.png"_s));
        // Actors are names with a slug in parentheses, the Url cell holds two addresses separated
        // by ';', and Files gives sizes in bytes.
        films.appendFilm(test::film({
            {Col::Title, u"Tom & Jerry"_s},
            {Col::Actors, u"Jan Novák (1-jan-novak), Eva Malá (2-eva-mala)"_s},
            {Col::Content, u"Obsah filmu."_s},
            {Col::Note, u"pozn"_s},
            {Col::Files, u"/f/A.mkv (4702000000)|/f/B.mkv (999999)|"_s},
            {Col::Poster, u"plakat.png"_s},
            {Col::Url, u"https://www.csfd.cz/film/5;https://www.imdb.com/title/tt7/combined"_s},
        }));
        films.appendFilm(test::film({{Col::Title, u"Bez všeho"_s}, {Col::Url, u"file:///etc/passwd"_s}}));
        // Cleared so that tests can tell a later edit set the modified flag again.
        films.Prepnout_zmeneno(false);
        panel = std::make_unique<DetailPanel>(films, settings, endpoints, dataDir);
        // Records each address instead of opening it, so tests can check what would have been
        // opened.
        panel->setOpener([this](const QUrl& url) { opened.append(url.toString()); });
    }

    QTemporaryDir tmp;
    QString dataDir;
    QString photoFolder;
    test::TestClock clock{QDateTime(QDate(2026, 3, 7), QTime(9, 0, 0))};
    FilmList films{clock};
    Settings settings;
    Endpoints endpoints;
    std::unique_ptr<DetailPanel> panel;
    QStringList opened;
};

TEST_F(DetailPanelTest, RefreshShowsTheFilmAndZakazatEmptiesEverything)
{
    settings.zobrazovat_velikost = true;
    panel->showFilm(1);
    EXPECT_EQ(panel->titleLine()->text(), u"Tom & Jerry"_s);
    EXPECT_FALSE(panel->poster()->pixmap().isNull());
    // A poster that fits its box is shown at its own size.
    EXPECT_EQ(panel->poster()->pixmap().size(), QSize(100, 132)); // unscaled

    // A poster bigger than its box is scaled down whole, keeping its shape: its edges stay.
    QImage big(140, 198, QImage::Format_RGB32);
    big.fill(Qt::blue);
    for (int y = 0; y < big.height(); ++y)
        big.setPixel(big.width() - 1, y, qRgb(255, 0, 0));
    ASSERT_TRUE(big.save(dataDir + u"obrázky/plakat.png"_s));
    panel->showFilm(1);
    const QImage shown = panel->poster()->pixmap().toImage();
    // The box height limits the picture: 198 shrinks to 180, and the width by the same factor, 140
    // × 180 / 198 ≈ 127.
    EXPECT_EQ(shown.size(), QSize(127, 180));
    EXPECT_LE(shown.width(), panel->poster()->width());
    EXPECT_GT(qRed(shown.pixel(shown.width() - 1, 90)), 100); // the right edge is still there
    EXPECT_EQ(panel->plotBox()->toPlainText(), u"Obsah filmu."_s);
    EXPECT_EQ(panel->noteBox()->text(), u"pozn"_s);
    EXPECT_EQ(panel->filesBox()->count(), 2);
    // Sizes are shown in whole millions of bytes, rounded down: 4702000000 reads 4702MB and 999999
    // reads 0MB. The tool tip lists every file, one per line.
    EXPECT_EQ(panel->filesBox()->currentText(), u"A.mkv (4702MB)"_s);
    EXPECT_EQ(panel->filesBox()->toolTip(), u"A.mkv (4702MB)\nB.mkv (0MB)"_s);
    EXPECT_TRUE(panel->imdbButton()->isEnabled());

    // The sidebar is open by default: the cast list holds the actors, with the photo's height.
    CastListModel* cast = panel->sidebar()->castModel();
    ASSERT_EQ(cast->rowCount(), 2);
    EXPECT_EQ(cast->index(0).data(Qt::AccessibleTextRole).toString(), u"Jan Novák"_s);
    EXPECT_EQ(cast->index(0).data(CastListModel::PhotoRole).toString(), photoFolder + u"1.png"_s);
    // The first actor has a photo (1.png for slug 1-…), so that row is more than 100 pixels taller
    // than the second actor's row, which has none.
    EXPECT_GT(cast->index(0).data(Qt::SizeHintRole).toSize().height(),
              cast->index(1).data(Qt::SizeHintRole).toSize().height() + 100);
    EXPECT_TRUE(panel->sidebar()->whereButton()->isEnabled());

    // Moving forward from the first file reaches index 1 and returns true; on the last file it
    // returns false and stays put.
    EXPECT_TRUE(panel->selectAdjacentFile(true));
    EXPECT_FALSE(panel->selectAdjacentFile(true)); // on the last file nothing changes
    EXPECT_EQ(panel->currentFileIndex(), 1);

    // The second film has no files, cast or poster, so those controls turn off; the main csfd
    // button stays enabled because its url cell is not empty.
    panel->showFilm(2);
    EXPECT_FALSE(panel->imdbButton()->isEnabled());
    EXPECT_FALSE(panel->filesBox()->isEnabled());
    EXPECT_EQ(cast->rowCount(), 0);
    EXPECT_FALSE(panel->sidebar()->csfdButton()->isEnabled());
    EXPECT_TRUE(panel->poster()->isHidden());

    panel->clear();
    EXPECT_TRUE(panel->titleLine()->text().isEmpty());
    EXPECT_FALSE(panel->noteBox()->isEnabled());
    EXPECT_FALSE(panel->plotBox()->isEnabled());
    EXPECT_FALSE(panel->csfdButton()->isEnabled());
    EXPECT_TRUE(panel->noteLabel()->isHidden());
    EXPECT_FALSE(panel->sidebar()->castList()->isEnabled());
}

TEST_F(DetailPanelTest, ActorsLineWithTheSidebarClosed)
{
    // With the sidebar closed, the actors appear as one line of names without their slugs, and no
    // cast rows are filled.
    settings.herci_s_fotkami = false;
    panel->setSidebarOpen(false);
    panel->showFilm(1);
    EXPECT_EQ(panel->actorsLine()->text(), u"Jan Novák, Eva Malá"_s);
    EXPECT_EQ(panel->actorsLine()->toolTipDuration(), 30000);
    EXPECT_EQ(panel->sidebar()->castModel()->rowCount(), 0);
}

TEST_F(DetailPanelTest, NoteIsWrittenBackAndStamped)
{
    panel->showFilm(1);
    EXPECT_FALSE(films.listModified());
    panel->noteBox()->setFocus();
    // Each keystroke is written straight to the Note cell, and Changed is stamped with the test
    // clock's time as fourteen digits, year to second.
    QTest::keyClicks(panel->noteBox(), u"!"_s);
    EXPECT_EQ(films.cell(1, Col::Note), u"pozn!"_s);
    EXPECT_EQ(films.cell(1, Col::Changed), u"20260307090000"_s);
    EXPECT_EQ(panel->noteBox()->toolTip(), u"pozn!"_s);
    EXPECT_TRUE(films.listModified());
}

TEST_F(DetailPanelTest, ButtonsOpenOnlyWebAddressesAndCopyOnRightPress)
{
    panel->show();
    panel->sidebar()->show();
    panel->showFilm(1);
    QTest::mouseClick(panel->csfdButton(), Qt::LeftButton);
    QTest::mouseClick(panel->imdbButton(), Qt::LeftButton);
    EXPECT_EQ(opened,
              (QStringList{u"https://www.csfd.cz/film/5"_s, u"https://www.imdb.com/title/tt7/combined"_s}));
    // A right press copies the imdb address without its last path part instead of opening it.
    QTest::mousePress(panel->imdbButton(), Qt::RightButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"https://www.imdb.com/title/tt7/"_s);

    panel->sidebar()->castList()->setCurrentIndex(panel->sidebar()->castModel()->index(1));
    // With the second actor selected, the sidebar's csfd button copies the actor page built from
    // the csfd base and the actor's slug.
    QTest::mousePress(panel->sidebar()->csfdButton(), Qt::RightButton);
    EXPECT_EQ(QApplication::clipboard()->text(), u"https://www.csfd.cz/tvurce/2-eva-mala"_s);
    QSignalSpy filter(panel->sidebar(), &CastSidebar::actorFilterEdited);
    // The where button emits the selected actor's name as a filter and also puts it in the filter
    // box.
    QTest::mouseClick(panel->sidebar()->whereButton(), Qt::LeftButton);
    ASSERT_EQ(filter.count(), 1);
    EXPECT_EQ(filter.at(0).at(0).toString(), u"Eva Malá"_s);
    EXPECT_EQ(panel->sidebar()->filterBox()->text(), u"Eva Malá"_s);

    // A url cell that is not a web address is never handed to the opener.
    opened.clear();
    panel->showFilm(2);
    ASSERT_TRUE(panel->csfdButton()->isEnabled());
    QTest::mouseClick(panel->csfdButton(), Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());
}

TEST(ActorPhotoLoadTest, DamagedPhotosOfKnownFormatsAreDeletedOthersKept)
{
    QTemporaryDir tmp;
    const QString dataDir = tmp.path() + u'/';
    const QString folder = dataDir + QString::fromUtf16(DataFiles::ActorPhotos) + u'/';
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(folder + u"1.png"_s));
    {
        QFile f(folder + u"9.jpg"_s);
        ASSERT_TRUE(image.save(&f, "JPEG"));
    }
    // Writes raw bytes under the photo folder so that damaged or foreign files can be made.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(u"2.jpg"_s, "not a picture at all");
    // A valid PNG signature followed by zeros, which cannot be decoded.
    write(u"3.png"_s, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, '\0')); // a cut PNG
    // Where Qt can read webp this file counts as damaged and is deleted; otherwise its format is
    // unknown and it is kept.
    write(u"4.webp"_s, "RIFF\x10\0\0\0WEBPVP8 garbage");
    write(u"5.xyz"_s, "unknown format");
    // A JPEG's data saved under another suffix is still a picture.
    QFile::copy(folder + u"9.jpg"_s, folder + u"6.png"_s);

    const bool webpReadable = QImageReader::supportedImageFormats().contains("webp");
    ActorPhotos photos(dataDir);
    // loads means the loader returned a non-null image; kept means the file still exists
    // afterwards.
    const struct
    {
        QString name;
        bool loads;
        bool kept;
    } cases[] = {
        {u"1.png"_s, true, true},   {u"2.jpg"_s, false, false},
        {u"3.png"_s, false, false}, {u"4.webp"_s, false, !webpReadable},
        {u"5.xyz"_s, false, true},  {u"6.png"_s, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!loadActorPhoto(folder + c.name, photos).isNull(), c.loads) << c.name.toStdString();
        EXPECT_EQ(QFile::exists(folder + c.name), c.kept) << c.name.toStdString();
    }
    // Once 2.jpg is deleted, no photo is found for a slug beginning with 2.
    EXPECT_TRUE(photos.find(u"2-x"_s).isEmpty());
}

} // namespace
