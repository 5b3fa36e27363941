// A printer of the print queue gets the PDF itself through "lp", with the printer's name and the
// copies as separate arguments.
#include "output/ui/ExportPrinting.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vidorka;
using namespace Qt::StringLiterals;

TEST(PrintQueue, ThePdfGoesToLpAsItIsAndAFailureIsReported)
{
    QTemporaryDir bin;
    const QString log = bin.filePath(u"lp.log"_s);
    // A stand-in "lp": records its arguments and the file it was given, fails for printer "zaseknutá".
    test::writeFile(
        bin.filePath(u"lp"_s),
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toUtf8() +
            "'\nfor a; do last=$a; done\ncp \"$last\" '" + log.toUtf8() +
            ".pdf'\n[ \"$2\" = \"zaseknutá\" ] && { echo 'tiskárna stojí' >&2; exit 1; }\nexit 0\n");
    QFile::setPermissions(bin.filePath(u"lp"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    const QByteArray pdf = "%PDF-1.4 text kept";
    QString error;
    EXPECT_TRUE(PagePrinter::toPrintQueue(pdf, u"Kancelář; rm -rf"_s, 2, &error)) << error.toStdString();
    QFile args(log);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = args.readAll().split('\n');
    ASSERT_GE(lines.size(), 8);
    EXPECT_EQ(lines[0], "-d");
    EXPECT_EQ(QString::fromUtf8(lines[1]), u"Kancelář; rm -rf"_s);
    EXPECT_EQ(lines[2], "-n");
    EXPECT_EQ(lines[3], "2");
    QFile sent(log + u".pdf"_s);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), pdf);

    EXPECT_FALSE(PagePrinter::toPrintQueue(pdf, u"zaseknutá"_s, 1, &error));
    EXPECT_EQ(error, u"tiskárna stojí"_s);
    qputenv("PATH", path);
}
