// The yardstick of the command line's start: a bare Qt Core program that parses its arguments and
// exits. Usage: bare_core [--version] [ARGS...]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("version")));
    parser.addPositionalArgument(QStringLiteral("args"), QStringLiteral("anything"));
    parser.parse(QCoreApplication::arguments());
    std::printf("%d\n", int(parser.positionalArguments().size()));
    return 0;
}
