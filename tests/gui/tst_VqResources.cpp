/*
 * Compares the cursors of the shared VqResources object with a table of shapes and hot spots, and
 * checks which font families loadFonts() reports for a folder. The cursor rows carry pointers into
 * that shared object, so they test the very cursors it holds. The font tests work on temporary
 * folders, which are removed when each test ends. One of them copies real fonts from the system's
 * Liberation folder and fails where these are not installed.
 */
#include "support/VqTestRunner.h"

#include "gui/VqResources.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Ends with a slash because copyFont() appends the bare file name to it.
const QString liberationFolder = QStringLiteral("/usr/share/fonts/truetype/liberation/");

// Keeps the file name and returns false if the source is absent or the target already exists, as
// QFile::copy() does not overwrite.
bool copyFont(const QString &name, const QString &folder)
{
    return QFile::copy(liberationFolder + name, folder + QLatin1Char('/') + name);
}
} // namespace

// The board's cursors and the font families of the customisation folder.
class tst_VqResources final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cursors_data();
    void cursors();
    void loadFonts_familyOfTwoFilesOnce();
    void loadFonts_missingFolderOrNoFont_addsNothing();
};

void tst_VqResources::cursors_data()
{
    // A pointer avoids copying the cursor into the table; it stays valid as long as the shared
    // VqResources object does.
    QTest::addColumn<const QCursor *>("cursor");
    QTest::addColumn<Qt::CursorShape>("shape");
    QTest::addColumn<QPoint>("hotSpot");
    const VqResources *resources = VqResources::instance();
    // A placeholder for cursors with a standard shape, whose hot spot is not compared.
    const QPoint none;
    QTest::newRow("pen") << &resources->penCursor << Qt::CrossCursor << none;
    QTest::newRow("eraser") << &resources->eraserCursor << Qt::BitmapCursor << QPoint(5, 25);
    QTest::newRow("marker") << &resources->markerCursor << Qt::BitmapCursor << QPoint(3, 30);
    QTest::newRow("pointer") << &resources->pointerCursor << Qt::BitmapCursor << QPoint(2, 1);
    QTest::newRow("hand") << &resources->handCursor << Qt::OpenHandCursor << none;
    QTest::newRow("zoom in") << &resources->zoomInCursor << Qt::BitmapCursor << QPoint(9, 9);
    QTest::newRow("zoom out") << &resources->zoomOutCursor << Qt::BitmapCursor << QPoint(9, 9);
    QTest::newRow("arrow") << &resources->arrowCursor << Qt::ArrowCursor << none;
    QTest::newRow("play") << &resources->playCursor << Qt::BitmapCursor << QPoint(6, 1);
    QTest::newRow("text") << &resources->textCursor << Qt::ArrowCursor << none;
    QTest::newRow("rotate") << &resources->rotateCursor << Qt::BitmapCursor << QPoint(16, 16);
    QTest::newRow("draw along a ruler") << &resources->drawLineRulerCursor << Qt::BitmapCursor << QPoint(3, 12);
}

void tst_VqResources::cursors()
{
    QFETCH(const QCursor *, cursor);
    QFETCH(Qt::CursorShape, shape);
    QFETCH(QPoint, hotSpot);
    QCOMPARE(cursor->shape(), shape);
    // Standard shapes are drawn by the platform, so only cursors made from a picture have a pixmap
    // and a hot spot to check.
    if (shape == Qt::BitmapCursor) {
        QCOMPARE(cursor->pixmap().size(), QSize(32, 32));
        QCOMPARE(cursor->hotSpot(), hotSpot);
    }
}

void tst_VqResources::loadFonts_familyOfTwoFilesOnce()
{
    QTemporaryDir customizations;
    QVERIFY(customizations.isValid());
    const QString fonts = customizations.filePath(QStringLiteral("fonts"));
    // The bold file goes one level down, so the family's files are spread over the folder and a
    // subfolder.
    QVERIFY(QDir().mkpath(fonts + QStringLiteral("/bold")));
    QVERIFY(copyFont(QStringLiteral("LiberationSerif-Regular.ttf"), fonts));
    QVERIFY(copyFont(QStringLiteral("LiberationSerif-Bold.ttf"), fonts + QStringLiteral("/bold")));

    // Regular and bold share one family name, which must be listed once and not once per file.
    QCOMPARE(VqResources::loadFonts(fonts), QStringList{QStringLiteral("Liberation Serif")});
}

void tst_VqResources::loadFonts_missingFolderOrNoFont_addsNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile notAFont(folder.filePath(QStringLiteral("readme.txt")));
    QVERIFY(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("no font");
    // Closing flushes the text to disk, so the file has its content when loadFonts() looks at it.
    notAFont.close();

    // A folder that does not exist gives an empty list, just like one that holds no font.
    QVERIFY(VqResources::loadFonts(folder.filePath(QStringLiteral("missing"))).isEmpty());
    QVERIFY(VqResources::loadFonts(folder.path()).isEmpty());
}

VQ_TEST_CLASS(tst_VqResources)
#include "tst_VqResources.moc"
