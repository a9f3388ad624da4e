// One reader of outside XML on a document whose type declares an entity that
// the document references many times, at the sizes found in use; run once per
// process, so that `/usr/bin/time -v` tells its peak memory:
//   bench_outside_xml <case>
// Cases: iwb-text (a bare IWB content file, a text area holding a 4,000-character
// entity 500 times, 7 KB), iwb-polyline (points from an entity, 104 KB),
// embed (an oEmbed description of 256 KB), vqz-page (an archive whose page
// draws a polygon from an entity, 157 KB of page), metadata (a title
// referenced 100,000 times), svg-94k and svg-900k (SVG pictures with a text of
// 30,000 and 300,000 references), svg-illustrator (a 900 KB drawing naming its
// namespaces by entities, as Illustrator writes it), parameter-entities (a
// widget description whose document type references a parameter entity 20,000 times).
// The document type hidden from a check that decodes the whole head in the
// encoding the declaration names: an ASCII declaration of IBM037 over an
// EBCDIC body, in a document archive's metadata title referenced 100,000
// times (ebcdic-archive), a widget's config.xml (ebcdic-widget) and the
// repository's folders.xml at start (ebcdic-folders); UTF-16 declared over
// ASCII in a page added to a document, whose uuid is read from its text as
// UTF-8, a parameter entity referenced 20,000 times (utf16-declared-added-page).
// After the root, a parameter entity referenced 20,000 times in a document
// archive's metadata (after-root-archive) and 100,000 times in a bare IWB
// content.xml of 300 KB (after-root-iwb). A comment that runs to the end of a
// bare IWB content.xml of 1,000 MB, sparse (sparse-prolog-iwb). One page and a
// comment of 450 MB of text lines after it in a bare IWB content.xml
// (comment-iwb; comment-iwb-900 for 900 MB).
// Prints the milliseconds taken and whether the reader read the document.
#include "bench/VqBenchRepositoryContext.h"
#include "bench/VqBenchSupport.h"

#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestDocumentFiles.h"
#include "support/VqTestFiles.h"
#include "support/VqTestZip.h"

#include "adaptors/VqDocumentManager.h"

#include "document/VqDocumentFolderTree.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqSettings.h"

#include "interchange/VqIwbNamespaces.h"

#include "scene/VqGraphicsScene.h"

#include "web/VqEmbedParser.h"

#include "widgets/VqGraphicsWidgetItem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {
// As long as Qt lets one entity be.
constexpr int entityLength = 4000;


QByteArray documentType(const QByteArray &root, const QByteArray &value)
{
    return "<!DOCTYPE " + root + " [<!ENTITY e \"" + value + "\">]>\n";
}

const QByteArray word(entityLength, 'w');
const QByteArray points = QByteArray("1,1 ").repeated(entityLength / 4);

QByteArray iwbContent(const QByteArray &pageElements, const QByteArray &value)
{
    const QByteArray iwb = VqIwbNamespaces::iwb.toUtf8();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + documentType("iwb", value) + "<iwb xmlns=\"" + iwb
        + "\" xmlns:iwb=\"" + iwb + "\" xmlns:svg=\"" + VqIwbNamespaces::svg.toUtf8()
        + "\" version=\"1.0\">\n<svg:svg viewbox=\"0 0 800 600\"><svg:pageset><svg:page id=\"1\">" + pageElements
        + "</svg:page></svg:pageset></svg:svg>\n</iwb>\n";
}

QByteArray svgPicture(qsizetype references)
{
    return "<?xml version=\"1.0\"?>\n" + documentType("svg", word)
        + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><text x=\"0\" y=\"20\">"
        + QByteArray("&e;").repeated(references) + "</text></svg>\n";
}

QByteArray illustratorSvg()
{
    QByteArray paths;
    for (int i = 0; paths.size() < 900 * 1024; ++i)
        paths += "<path fill=\"#" + QByteArray::number(0x100000 + i % 0xeffff, 16) + "\" d=\"M"
            + QByteArray::number(i % 500) + ",10 l20,30 l-40,0 z\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
           "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [\n"
           "\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n"
           "]>\n<svg version=\"1.1\" xmlns=\"&ns_svg;\" xmlns:xlink=\"&ns_xlink;\" width=\"500\" height=\"60\">\n"
        + paths + "</svg>\n";
}

// document, declared "UTF-8", declared IBM037 in ASCII instead over its body in EBCDIC.
QByteArray ebcdic(const QByteArray &document)
{
    const QByteArray body = document.mid(document.indexOf("?>") + 2);
    return "<?xml version=\"1.0\" encoding=\"IBM037\"?>" + QStringEncoder("IBM037")(QString::fromUtf8(body));
}

const QByteArray parameterEntity = "<!ENTITY % p \"<!ENTITY q '" + word + "'>\">";

// A document archive below folder whose metadata is metadata.
QString metadataArchive(const QString &folder, const QByteArray &metadata)
{
    const QString archive = folder + QStringLiteral("/lesson.vqz");
    // Bytes that do not compress keep the archive within the ratio imports accept.
    VqTestZip::writeZip(archive, {{QStringLiteral("metadata.rdf"), metadata},
                                  {QStringLiteral("page000.svg"), VqTestDocumentFiles::pageFile(QByteArray())},
                                  {QStringLiteral("images/noise.bin"), VqTestFiles::noise(20 * 1024)}});
    std::printf("archive of %lld bytes\n", qlonglong(QFileInfo(archive).size()));
    return archive;
}

bool importedFile(const QString &path)
{
    return VqDocumentManager::instance()->importFile(QFile(path), QString()) != nullptr;
}

bool placedSvg(const QString &folder, const QByteArray &svg)
{
    const std::shared_ptr<VqGraphicsScene> page
        = VqGraphicsScene::create(VqSceneTestEnvironment::makeDocument(folder), false);
    std::printf("SVG of %lld bytes\n", qlonglong(svg.size()));
    return page->addSvg(QUrl(), QPointF(), svg) != nullptr;
}

// Writes the case's fixture below folder and returns its reading.
std::function<bool()> caseReading(const QString &name, const QString &folder)
{
    if (name == QLatin1String("iwb-text")) {
        const QString path = folder + QStringLiteral("/lesson.iwb");
        VqTestFiles::writeFile(path, iwbContent("<svg:textarea x=\"0\" y=\"0\" width=\"400\" height=\"60\">"
                                                    + QByteArray("&e;").repeated(500) + "</svg:textarea>",
                                                word));
        return [path] { return importedFile(path); };
    }
    if (name == QLatin1String("iwb-polyline")) {
        const QString path = folder + QStringLiteral("/lesson.iwb");
        VqTestFiles::writeFile(path, iwbContent("<svg:polyline points=\"" + QByteArray("&e;").repeated(33300)
                                                    + "\" stroke=\"black\" fill=\"none\"/>",
                                                points));
        return [path] { return importedFile(path); };
    }
    if (name == QLatin1String("embed")) {
        const QByteArray description = "<?xml version=\"1.0\"?>\n" + documentType("oembed", word)
            + "<oembed><version>1.0</version><type>video</type><title>"
            + QByteArray("&e;").repeated((VqEmbedParser::maximumDescriptionBytes - 5000) / 3) + "</title></oembed>";
        return [description] {
            return !VqEmbedParser::readXmlDescription(QString::fromUtf8(description)).title().isEmpty();
        };
    }
    if (name == QLatin1String("vqz-page")) {
        const QString archive = folder + QStringLiteral("/lesson.vqz");
        const QByteArray page = VqTestDocumentFiles::pageFile(
            "<g><polygon points=\"" + QByteArray("&e;").repeated(51000) + "\"/></g>", documentType("svg", points));
        std::printf("page file of %lld bytes\n", qlonglong(page.size()));
        // Bytes that do not compress keep the archive within the ratio imports accept.
        QByteArray noise(32 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(1);
        for (char &byte : noise)
            byte = char(generator.bounded(256));
        VqTestZip::writeZip(archive, {{QStringLiteral("metadata.rdf"), VqTestDocumentFiles::metadataFile("Lesson")},
                                      {QStringLiteral("page000.svg"), page},
                                      {QStringLiteral("images/noise.bin"), noise}});
        return [archive] {
            const std::shared_ptr<VqDocumentProxy> document
                = VqDocumentManager::instance()->importFile(QFile(archive), QString());
            return document && VqSvgSubsetAdaptor::loadScene(document, 0);
        };
    }
    if (name == QLatin1String("metadata")) {
        const QByteArray title = QByteArray("&e;").repeated(100000);
        VqTestFiles::writeFile(folder + QStringLiteral("/metadata.rdf"),
                               VqTestDocumentFiles::metadataFile(title, documentType("RDF", word)));
        return [folder] {
            return !VqMetadataDcSubsetAdaptor::load(folder).value(VqSettings::documentNameKey).toString().isEmpty();
        };
    }
    if (name == QLatin1String("ebcdic-archive")) {
        const QString archive = metadataArchive(
            folder, ebcdic(VqTestDocumentFiles::metadataFile(QByteArray("&e;").repeated(100000), documentType("RDF", word))));
        return [archive] { return importedFile(archive); };
    }
    if (name == QLatin1String("ebcdic-widget")) {
        const QString package = folder + QStringLiteral("/clock.wgt");
        VqTestFiles::writeFile(package + QStringLiteral("/config.xml"),
                               ebcdic("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + documentType("widget", word)
                                      + "<widget xmlns=\"http://www.w3.org/ns/widgets\"><name>"
                                      + QByteArray("&e;").repeated(100000) + "</name></widget>\n"));
        return [package] { return !VqGraphicsWidgetItem::widgetName(QUrl::fromLocalFile(package)).isEmpty(); };
    }
    if (name == QLatin1String("utf16-declared-added-page")) {
        const QString lesson = folder + QStringLiteral("/lesson.vqz");
        const QString added = folder + QStringLiteral("/added.vqz");
        VqTestZip::writeZip(lesson, {{QStringLiteral("metadata.rdf"), VqTestDocumentFiles::metadataFile("Lesson")},
                                     {QStringLiteral("page000.svg"), VqTestDocumentFiles::pageFile(QByteArray())}});
        VqTestZip::writeZip(added, {{QStringLiteral("metadata.rdf"), VqTestDocumentFiles::metadataFile("Lesson")},
                                    {QStringLiteral("page000.svg"),
                                     VqTestDocumentFiles::pageFile(QByteArray(), "<!DOCTYPE svg [" + parameterEntity
                                                                                     + QByteArray("%p;").repeated(20000)
                                                                                     + "]>\n")
                                         .replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"")},
                                    {QStringLiteral("images/noise.bin"), VqTestFiles::noise(32 * 1024)}});
        std::printf("added archive of %lld bytes\n", qlonglong(QFileInfo(added).size()));
        return [lesson, added] {
            VqDocumentManager *manager = VqDocumentManager::instance();
            const std::shared_ptr<VqDocumentProxy> document = manager->importFile(QFile(lesson), QString());
            return document && manager->addFilesToDocument(document, {added}) > 0
                && VqSvgSubsetAdaptor::loadScene(document, document->pageCount() - 1);
        };
    }
    if (name == QLatin1String("ebcdic-folders")) {
        VqTestFiles::writeFile(VqSettings::userDocumentDirectory() + QStringLiteral("/folders.xml"),
                               ebcdic("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + documentType("content", word)
                                      + "<content><folder name=\"" + QByteArray("&e;").repeated(50000)
                                      + "\"/></content>\n"));
        return [] {
            VqDocumentFolderTree *tree = VqPersistenceManager::instance()->documentTreeModel();
            return tree->rowCount(tree->index(0, 0)) > 0;
        };
    }
    if (name == QLatin1String("after-root-archive")) {
        const QByteArray metadata = VqTestDocumentFiles::metadataFile("Lesson") + "<!DOCTYPE RDF ["
            + parameterEntity + QByteArray("%p;").repeated(20000) + "]>\n";
        const QString archive = metadataArchive(folder, metadata);
        return [archive] { return importedFile(archive); };
    }
    if (name == QLatin1String("after-root-iwb")) {
        const QString path = folder + QStringLiteral("/lesson.iwb");
        QByteArray content = iwbContent("<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>", word);
        content.remove(content.indexOf("<!DOCTYPE"), documentType("iwb", word).size());
        content += "<!DOCTYPE iwb [" + parameterEntity + QByteArray("%p;").repeated(100000) + "]>\n";
        VqTestFiles::writeFile(path, content);
        std::printf("content of %lld bytes\n", qlonglong(content.size()));
        return [path] { return importedFile(path); };
    }
    if (name == QLatin1String("sparse-prolog-iwb")) {
        const QString path = folder + QStringLiteral("/lesson.iwb");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--") < 0
            || !file.resize(qint64(1000) << 20))
            return {};
        return [path] { return importedFile(path); };
    }
    if (name == QLatin1String("comment-iwb") || name == QLatin1String("comment-iwb-900")) {
        const QString path = folder + QStringLiteral("/lesson.iwb");
        QByteArray content = iwbContent("<svg:rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"/>", word);
        content.remove(content.indexOf("<!DOCTYPE"), documentType("iwb", word).size());
        const qsizetype end = content.indexOf("</iwb>");
        const QByteArray line = QByteArray("A line of a long comment, as a tool might leave one. ").repeated(2) + '\n';
        const qint64 commentBytes = (name == QLatin1String("comment-iwb") ? 450 : 900) * (qint64(1) << 20);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content.first(end) + "<!--") < 0)
            return {};
        const QByteArray block = line.repeated((1 << 20) / line.size());
        for (qint64 written = 0; written < commentBytes; written += block.size()) {
            if (file.write(block) != block.size())
                return {};
        }
        if (file.write("-->\n" + content.sliced(end)) < 0)
            return {};
        std::printf("content of %lld bytes\n", qlonglong(file.size()));
        file.close();
        return [path] { return importedFile(path); };
    }
    if (name == QLatin1String("svg-94k"))
        return [folder] { return placedSvg(folder, svgPicture(30000)); };
    if (name == QLatin1String("svg-900k"))
        return [folder] { return placedSvg(folder, svgPicture(300000)); };
    if (name == QLatin1String("svg-illustrator"))
        return [folder] { return placedSvg(folder, illustratorSvg()); };
    if (name == QLatin1String("parameter-entities")) {
        const QString package = folder + QStringLiteral("/clock.wgt");
        VqTestFiles::writeFile(package + QStringLiteral("/config.xml"),
                               "<?xml version=\"1.0\"?>\n<!DOCTYPE widget [<!ENTITY % p \"<!ENTITY q '" + word
                                   + "'>\">" + QByteArray("%p;").repeated(20000)
                                   + "]>\n<widget><name>Clock</name></widget>\n");
        return [package] { return !VqGraphicsWidgetItem::widgetName(QUrl::fromLocalFile(package)).isEmpty(); };
    }
    return {};
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    VqBenchSupport::useFreshUserFolders(root);
    const auto app = VqBenchSupport::application(argc, argv);
    const VqBenchRepositoryContext repositoryContext;
    const VqSceneTestEnvironment environment;
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString folder = root.filePath(QStringLiteral("case"));
    const std::function<bool()> reading = QDir().mkpath(folder) ? caseReading(name, folder) : nullptr;
    if (!root.isValid() || !reading) {
        std::fprintf(stderr, "usage: bench_outside_xml iwb-text|iwb-polyline|embed|vqz-page|metadata|svg-94k|"
                             "svg-900k|svg-illustrator|parameter-entities|ebcdic-archive|ebcdic-widget|"
                             "utf16-declared-added-page|ebcdic-folders|after-root-archive|after-root-iwb|sparse-prolog-iwb|"
                             "comment-iwb|comment-iwb-900\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    const bool read = reading();
    std::printf("%s: %s in %lld ms\n", qPrintable(name), read ? "read" : "refused", qlonglong(clock.elapsed()));
    // An import leaves the document's metadata to the repository's writer
    // thread, which must end before the folders, the application and the
    // process's statics go.
    VqPersistenceManager::destroy();
    return 0;
}
