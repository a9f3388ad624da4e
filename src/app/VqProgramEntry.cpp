#include "app/VqProgramEntry.h"

#include "app/VqApplication.h"
#include "app/VqLogHandler.h"

#include "foundation/VqLog.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
const char processPerSiteFlag[] = "--process-per-site";
constexpr int pingTimeoutMs = 20000;
// The running instance acknowledges the path as soon as it has it and imports
// the file afterwards, so this start need not wait for the import.
constexpr int pathTimeoutMs = 1000000;

/// The index of the code that follows the first "-lang" (the one the language
/// is chosen by), or 0, the program path, when there is none.
template <typename Text>
qsizetype languageCodeIndex(const QList<Text> &arguments, const Text &option)
{
    return arguments.indexOf(option) + 1;
}

int reportFailedHandOff(const QString &file, QTextStream &errors)
{
    errors << "Veltro: could not hand " << file << " to the running instance\n";
    errors.flush();
    return 1;
}
} // namespace

int VqProgramEntry::exec(int argc, char **argv)
{
    qunsetenv("QT_NO_GLIB");
    Q_INIT_RESOURCE(veltro);
    VqLogHandler::install();

    // The web engine reads its process model from the arguments; the copy
    // outlives the application object, which keeps pointers into it.
    std::vector<char *> arguments(argv, argv + argc);
    QByteArray appendedFlag(processPerSiteFlag);
    if (needsProcessPerSiteFlag(decodedArguments(argc, argv)))
        arguments.push_back(appendedFlag.data());
    int argumentCount = int(arguments.size());
    arguments.push_back(nullptr);

    // Web views share the GUI's OpenGL contexts; the web engine needs this
    // before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    VqApplication app(argumentCount, arguments.data());
    const QString fileToOpen = fileToHandOff(QCoreApplication::arguments());
    int result = 0;
    if (app.isSecondary()) {
        QTextStream errors(stderr);
        const MessageSender send = [&app](const QByteArray &message, int timeoutMs) {
            return app.sendMessage(message, timeoutMs);
        };
        if (!fileToOpen.isEmpty())
            result = handOff(fileToOpen, send, errors);
        else if (const QString undecodable = undecodableFile(argc, argv); !undecodable.isEmpty())
            result = reportFailedHandOff(undecodable, errors);
        else
            result = raiseRunningInstance(send, errors);
    } else {
        qCDebug(lcApp).noquote() << "file name argument" << fileToOpen;
        result = app.run(fileToOpen);
    }
    VqApplication::cleanup();
    qCDebug(lcApp) << "application is quitting";
    return result;
}

QStringList VqProgramEntry::decodedArguments(int argc, char **argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

bool VqProgramEntry::needsProcessPerSiteFlag(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--single-process") || arguments.at(i) == QLatin1String(processPerSiteFlag))
            return false;
    }
    return true;
}

QString VqProgramEntry::fileToHandOff(const QStringList &arguments)
{
    if (arguments.size() <= 2)
        return QString();
    const qsizetype languageCodeAt = languageCodeIndex(arguments, QStringLiteral("-lang"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QFileInfo candidate(arguments.at(i));
        if (i != languageCodeAt && candidate.isFile())
            return candidate.absoluteFilePath();
    }
    return QString();
}

QString VqProgramEntry::undecodableFile(int argc, char **argv)
{
    const QByteArrayList arguments(argv, argv + argc);
    const qsizetype languageCodeAt = languageCodeIndex(arguments, QByteArray("-lang"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QByteArray &name = arguments.at(i);
        const QString decoded = QFile::decodeName(name);
        std::error_code unreadable; // a folder that cannot be searched means no file
        if (i != languageCodeAt && QFile::encodeName(decoded) != name
            && std::filesystem::is_regular_file(name.toStdString(), unreadable))
            return QFileInfo(decoded).absoluteFilePath();
    }
    return QString();
}

int VqProgramEntry::handOff(const QString &file, const MessageSender &send, QTextStream &errors)
{
    if (send(VqApplication::pingMessage.toUtf8(), pingTimeoutMs) && send(file.toUtf8(), pathTimeoutMs))
        return 0;
    return reportFailedHandOff(file, errors);
}

int VqProgramEntry::raiseRunningInstance(const MessageSender &send, QTextStream &errors)
{
    if (send(VqApplication::raiseMessage.toUtf8(), pingTimeoutMs))
        return 0;
    errors << "Veltro: could not reach the running instance\n";
    errors.flush();
    return 1;
}
