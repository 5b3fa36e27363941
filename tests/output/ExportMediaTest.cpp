/*
 * Checks that FilmExportMedia asks its MediaReader for values only when the page template uses a
 * media placeholder, and only for listed files that exist on disk. FakeReader records every path
 * it is given and returns fixed audio tracks with a larger picture for a.mkv, so the tests can see
 * which files were read and which picture was used.
 */
#include "output/ExportMedia.h"

#include "media/MediaValues.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

namespace {

class FakeReader final : public MediaReader
{
public:
    QStringList paths;
    // Each call is logged so the test can compare which files were read, in order.
    vidorka::MediaValues read(const QString& path, const MediaNeeds&) override
    {
        paths.append(path);
        vidorka::MediaValues v;
        v.width = path.endsWith(u"a.mkv"_s) ? 1440 : 1280;
        v.height = path.endsWith(u"a.mkv"_s) ? 1080 : 536;
        v.audioCount = 2;
        v.audio = {{u"DD"_s, 6, u"CZ"_s}, {u"DTS-HDMA"_s, 8, u"EN"_s}};
        return v;
    }
};

TEST(FilmExportMediaTest, FillsFromExistingFilesOnlyWhenAsked)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    test::writeFile(tmp.filePath(u"a.mkv"_s), "x");
    test::writeFile(tmp.filePath(u"b.mkv"_s), "x");
    FilmRecord film;
    film[Col::Files] = tmp.filePath(u"a.mkv"_s) + u" (1)|"_s + tmp.filePath(u"b.mkv"_s) + u" (1)|"_s +
                       tmp.filePath(u"chybí.mkv"_s) + u" (1)|"_s;
    FakeReader reader;
    FilmExportMedia media(reader);

    const ExportMediaValues values = media.values(film, u"<div>%hd %jazyky_kanaly_formaty %CZ_SK</div>"_s);
    // chybí.mkv is listed but not on disk, so it is never read.
    EXPECT_EQ(reader.paths, (QStringList{tmp.filePath(u"a.mkv"_s), tmp.filePath(u"b.mkv"_s)}));
    // a.mkv's picture of 1440 by 1080 is larger than b.mkv's, so its values are used.
    EXPECT_EQ(values[0], u"1080p"_s);                 // %HD of the largest picture
    EXPECT_EQ(values[1], u"1440"_s);                  // %sirka
    EXPECT_EQ(values[5], u"CZ5.1DD EN7.1DTS-HDMA"_s); // %jazyky_kanaly_formaty
    EXPECT_EQ(values[7], u"CZ EN"_s);                 // %jazyky
    EXPECT_EQ(values[8], u"CZ"_s);                    // %CZ_SK

    reader.paths.clear();
    // A template with no media placeholder reads no file and leaves the media values empty.
    const ExportMediaValues none = media.values(film, u"<div>%moje</div>"_s);
    EXPECT_TRUE(reader.paths.isEmpty());
    EXPECT_TRUE(none[0].isEmpty());
}

} // namespace
