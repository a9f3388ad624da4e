#pragma once
#include "formats/VqPageFileSettings.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsItem;
class QXmlStreamReader;
class VqDocumentProxy;
class VqGraphicsScene;

/// What the page file benchmarks share: their process, their document, the
/// timing of page writes and reads and of plain Qt's reading.
namespace VqBenchSupport {
/// The application object, offscreen unless a platform is set, with the
/// program's log handler (debug messages are not shown) and names.
std::unique_ptr<QApplication> application(int &argc, char **argv);
/// Points the user data and settings folders below root, before anything reads them.
void useFreshUserFolders(const QTemporaryDir &root);

/// A private HOME, XDG, temporary and etc folder set below root, as a
/// program's first start sees it, under the offscreen platform.
QProcessEnvironment freshEnvironment(const QString &root);
/// Milliseconds from launching program until the file at markerPath holds
/// line; the program is ended then. -1 when it ended or a minute passed first.
qint64 msUntilLine(const QString &program, const QStringList &arguments, const QString &markerPath,
                   const QByteArray &line, const QProcessEnvironment &environment);

/// Medians of runs launches of a program and of its bare counterpart, each
/// timed by the function given the fresh root folder of its run. The two take
/// turns after one unmeasured round, which loads both into the file cache.
struct AlternatingMedians
{
    double programMs = 0;
    double bareMs = 0;
};
/// Empty, after printing which run failed, when a launch returned a negative time.
std::optional<AlternatingMedians> alternatingMedians(int runs, const std::function<qint64(const QString &)> &program,
                                                     const std::function<qint64(const QString &)> &bare);

/// A one-page document at 96 DPI in a temporary folder, and its page file.
struct PageDocument
{
    PageDocument();
    QTemporaryDir folder;
    std::shared_ptr<VqDocumentProxy> document;
    VqPageFileSettings settings{50, 96};
    QString pagePath;
};
QByteArray readFile(const QString &path);
/// A bare IWB content.xml of pages pages, each showing usesPerPage pictures
/// 50 x 50 in rows of ten; href(page, use) names the picture of each use.
QByteArray iwbPicturesContent(int pages, int usesPerPage, const std::function<QString(int, int)> &href);

/// The middle value (the upper one of an even count); values must not be empty.
double median(std::vector<double> values);
/// The median of runs timings of work, in milliseconds; done() runs untimed after each.
double medianMs(int runs, const std::function<void()> &work, const std::function<void()> &done = [] {});
/// The median time of writing page as the document's first page; exits on failure.
double pageWriteMs(int runs, const std::shared_ptr<VqDocumentProxy> &document,
                   const std::shared_ptr<VqGraphicsScene> &page, const VqPageFileSettings &settings);
/// The median time of reading the document's first page; *itemsRead: the items of the last page read.
double pageReadMs(int runs, const std::shared_ptr<VqDocumentProxy> &document, qsizetype *itemsRead);
/// The median time plain Qt takes to read the file at path with a
/// QXmlStreamReader and put the item makeItem makes of each elementName
/// element (the reader on its start tag) into a QGraphicsScene; *itemsMade:
/// the items of the last scene.
double plainReadMs(int runs, const QString &path, const QString &elementName,
                   const std::function<QGraphicsItem *(QXmlStreamReader &)> &makeItem, qsizetype *itemsMade);
/// Notes, while it lives, the longest gap between the ticks of a 5 ms timer
/// on the GUI thread beyond the interval: how long the window went unpainted.
class StallProbe final
{
public:
    StallProbe();
    Q_DISABLE_COPY_MOVE(StallProbe)
    double longestStallMs() const { return m_longestStallMs; }

private:
    static constexpr int intervalMs = 5;
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_lastTickNs = 0;
    double m_longestStallMs = 0;
};

/// This program with arguments in a process of its own (environment, when
/// not empty, in place of this one's), its output passed on; whether it passed.
bool runThisProgram(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment());

/// This process's resident memory (VmRSS), in MB; -1 when it cannot be read.
double residentMb();

/// Prints one comparison with plain Qt; whether the ratio stays within bound.
bool report(const char *what, double pageFileMs, double plainQtMs, double bound);
} // namespace VqBenchSupport
