// Pages and board items dragged or copied inside the program.
#include "support/VqTestRunner.h"

#include "document/VqDocumentProxy.h"
#include "document/VqMimeData.h"
#include "document/VqMimeDataGraphicsItem.h"

#include "scene/VqGraphicsPixmapItem.h"

#include <QTest>

#include <QPointer>
#include <QRegularExpression>

#include <memory>

class tst_VqMimeData final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void pageData_keepsPagesInOrder_data();
    void pageData_keepsPagesInOrder();
    void itemData_setsNoTypeAndOwnsNoItem();
};

void tst_VqMimeData::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqMimeData::pageData_keepsPagesInOrder_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("no page") << QList<int>();
    // Descending indexes, so sorting the pages would be noticed.
    QTest::newRow("two pages, last first") << QList<int>{4, 1};
}

void tst_VqMimeData::pageData_keepsPagesInOrder()
{
    QFETCH(QList<int>, indexes);
    const auto document = std::make_shared<VqDocumentProxy>();
    QList<VqMimeDataItem> pages;
    for (int index : indexes)
        pages.append(VqMimeDataItem(document, index));

    const VqMimeData data(pages);

    // Holds for the empty list too: the type is announced even when there is no page to carry.
    QVERIFY(data.hasFormat(VqMimeData::mimeType));
    QCOMPARE(data.formats(), QStringList{VqMimeData::mimeType});
    QCOMPARE(data.items().size(), indexes.size());
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        // Comparing shared pointers checks that each entry refers to the very same document object
        // and not to an equal one.
        QCOMPARE(data.items().at(i).document(), document);
        QCOMPARE(data.items().at(i).sceneIndex(), indexes.at(i));
    }
}

void tst_VqMimeData::itemData_setsNoTypeAndOwnsNoItem()
{
    auto picture = std::make_unique<VqGraphicsPixmapItem>();
    // A QPointer turns null when its object is destroyed, so it can tell after the reset below
    // whether the picture is still alive.
    const QPointer<VqGraphicsPixmapItem> watched(picture.get());

    auto data = std::make_unique<VqMimeDataGraphicsItem>(QList<VqItem *>{picture.get()});
    QCOMPARE(data->items(), QList<VqItem *>{picture.get()});
    // The items travel only as pointers within the program, and no format is offered.
    QVERIFY(data->formats().isEmpty());
    // The mime data goes first, while the picture still belongs to its unique_ptr. If the data
    // deleted its items, the picture would be deleted twice.
    data.reset();

    QVERIFY(!watched.isNull());
}

VQ_TEST_CLASS(tst_VqMimeData)
#include "tst_VqMimeData.moc"
