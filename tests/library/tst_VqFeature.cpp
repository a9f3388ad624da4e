/*
 * Checks the value type that stands for one library entry: how it splits its virtual path, when
 * two entries are equal, and what its type and place allow. Entries are built directly from a
 * path, a picture, a label, a URL and a type, so no library is scanned and the files named need
 * not exist. The static path helpers of VqFeaturesController are compared with the entry's own
 * answers where both cover the same question.
 */
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "foundation/VqSettings.h"
#include "library/VqFeature.h"
#include "library/VqFeaturesController.h"

#include <QImage>
#include <QTest>
#include <QVariant>

class tst_VqFeature final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row, since QtTest drops the pattern at the end of a test
    // function.
    void init() { QTest::failOnWarning(VqTestWarnings::anyButThePlatforms()); }

    void virtualPathSplitsAtTheLastSlash_data()
    {
        QTest::addColumn<QString>("virtualPath");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fullVirtualPath");
        // With nothing before the only slash, the directory is empty and the full path is still
        // "/root".
        QTest::newRow("root") << "/root" << "" << "root" << "/root";
        QTest::newRow("category") << "/root/Shapes" << "/root" << "Shapes" << "/root/Shapes";
        QTest::newRow("favourite with blanks") << "/root/Favorites/Lesson one" << "/root/Favorites"
                                               << "Lesson one" << "/root/Favorites/Lesson one";
        // Without a slash both parts are empty and the text is lost. The full path is put together
        // from directory, slash and name, which leaves just "/".
        QTest::newRow("no slash") << "nothing" << "" << "" << "/";
    }
    void virtualPathSplitsAtTheLastSlash()
    {
        QFETCH(QString, virtualPath);
        QFETCH(QString, directory);
        QFETCH(QString, name);
        QFETCH(QString, fullVirtualPath);
        const VqFeature element(virtualPath, QImage(), QString(), QUrl(), VqFeatureType::Folder);
        QCOMPARE(element.virtualDirectory(), directory);
        QCOMPARE(element.name(), name);
        QCOMPARE(element.fullVirtualPath(), fullVirtualPath);
        // The controller's helper has to give the same name from the bare path, including the
        // empty name for a path without a slash.
        QCOMPARE(VqFeaturesController::nameFromVirtualPath(virtualPath), name);
    }

    void equalityIgnoresLabelPictureAndMetadata()
    {
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/x/a.png"));
        const VqFeature element(QStringLiteral("/root/Pictures/a.png"), QImage(), QStringLiteral("a"), url,
                                VqFeatureType::Image);
        // Path, URL and type match the first element, while picture and label differ, and the
        // metadata is added below. The two must still be equal.
        VqFeature relabelled(QStringLiteral("/root/Pictures/a.png"), QImage(4, 4, QImage::Format_ARGB32),
                             QStringLiteral("other"), url, VqFeatureType::Image);
        relabelled.setMetadata({{QStringLiteral("Title"), QStringLiteral("t")}});
        QVERIFY(element == relabelled);
        // Differs from the first element in the type alone, which is enough to make them unequal.
        const VqFeature retyped(QStringLiteral("/root/Pictures/a.png"), QImage(), QStringLiteral("a"), url,
                                VqFeatureType::Item);
        QVERIFY(element != retyped);
        // Two default elements are equal, so a default one can serve as a value for "no element"
        // in comparisons.
        QVERIFY(VqFeature() == VqFeature());
        QVERIFY(VqFeature() != element);
        // Through a QVariant, as the model and the drag data hand it on.
        QCOMPARE(QVariant::fromValue(relabelled).value<VqFeature>().displayName(), QStringLiteral("other"));
    }

    void kindDecidesFolderAndDeletable_data()
    {
        QTest::addColumn<VqFeatureType>("type");
        QTest::addColumn<QString>("virtualPath");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("deletable");
        QTest::addColumn<bool>("container");
        // A category counts as a folder but not as a container, so the two questions must not be
        // used for one another.
        QTest::newRow("category") << VqFeatureType::Category << "/root/Shapes" << true << false << false;
        QTest::newRow("folder") << VqFeatureType::Folder << "/root/Pictures/animals" << true << true << true;
        QTest::newRow("trash") << VqFeatureType::Trash << "/root/Trash" << true << false << true;
        QTest::newRow("favourites") << VqFeatureType::Favorite << "/root/Favorites" << true << false << true;
        // A search entry counts as a folder although it is a widget file, and in this place it
        // cannot be deleted.
        QTest::newRow("search widget") << VqFeatureType::Search << "/root/Web search/find.wgs" << true << false
                                       << false;
        QTest::newRow("picture") << VqFeatureType::Image << "/root/Pictures/a.png" << false << true << false;
        QTest::newRow("tool") << VqFeatureType::Tool << "/root/Applications/Ruler" << false << false << false;
        // A favourite document cannot be deleted, unlike the picture above, though neither is a
        // folder.
        QTest::newRow("favourite document") << VqFeatureType::Document << "/root/Favorites/Lesson" << false
                                            << false << false;
        // Same type as the search widget above, but under Applications/Web it is deletable, so the
        // type alone does not decide; the virtual path counts too.
        QTest::newRow("web widget") << VqFeatureType::Search << "/root/Applications/Web/clip.wgs" << true << true
                                    << false;
    }
    void kindDecidesFolderAndDeletable()
    {
        QFETCH(VqFeatureType, type);
        QFETCH(QString, virtualPath);
        QFETCH(bool, folder);
        QFETCH(bool, deletable);
        QFETCH(bool, container);
        // Picture, label and URL are left empty, so the answers can only come from the type and
        // the virtual path.
        const VqFeature element(virtualPath, QImage(), QString(), QUrl(), type);
        QCOMPARE(element.isFolder(), folder);
        QCOMPARE(element.isDeletable(), deletable);
        QCOMPARE(element.isContainerFolder(), container);
    }

    void toolsKeepTheirUriAndFilesTheirPath()
    {
        // A tool has no file behind it: its URL is not a file URL, and localFilePath() gives the
        // URI text instead of an empty path.
        const VqFeature tool(QStringLiteral("/root/Applications/Ruler"), QImage(), QStringLiteral("Ruler"),
                             QUrl(QStringLiteral("Veltrotool://ruler")), VqFeatureType::Tool);
        // QUrl writes the scheme in lower case.
        QCOMPARE(tool.localFilePath(), QStringLiteral("veltrotool://ruler"));
        // A file's path comes back decoded, with the blank as a blank and without the file scheme.
        const VqFeature file(QStringLiteral("/root/Pictures/a b.png"), QImage(), QString(),
                             QUrl::fromLocalFile(QStringLiteral("/x/a b.png")), VqFeatureType::Image);
        QCOMPARE(file.localFilePath(), QStringLiteral("/x/a b.png"));
    }

    void trashedElementsLieInTheUserTrashFolder()
    {
        const QString trash = VqSettings::userTrashDirPath();
        // Both the virtual path and the file lie in the trash. The element and the controller's
        // check of the full path have to agree.
        const VqFeature trashed(QStringLiteral("/root/Trash/old/a.png"), QImage(), QString(),
                                QUrl::fromLocalFile(trash + QStringLiteral("/old/a.png")), VqFeatureType::Image);
        QVERIFY(trashed.inTrash());
        QVERIFY(VqFeaturesController::isTrash(trashed.fullPath()));
        // The counterpart outside the trash, in the user's picture folder, shows that the checks
        // do not simply accept every path.
        const VqFeature kept(QStringLiteral("/root/Pictures/a.png"), QImage(), QString(),
                             QUrl::fromLocalFile(VqSettings::userImageDirectory() + QStringLiteral("/a.png")),
                             VqFeatureType::Image);
        QVERIFY(!kept.inTrash());
        QVERIFY(!VqFeaturesController::isTrash(kept.fullPath()));
    }
};

VQ_TEST_CLASS(tst_VqFeature)
#include "tst_VqFeature.moc"
