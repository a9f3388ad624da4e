#include "support/VqTestRunner.h"

#include "support/VqSceneTestEnvironment.h"
#include "support/VqTemporaryDocument.h"

#include "tools/VqGraphicsAxes.h"
#include "tools/VqGraphicsProtractor.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// The page file's "protractor" and "axes" elements as written.
QStringList writtenToolElements(const VqTemporaryDocument &document)
{
    QFile file(VqSvgSubsetAdaptor::pageFilePath(document.path(), 0));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList elements;
    const QRegularExpression element(QStringLiteral("<vq:(protractor|axes)\\b[^>]*>"));
    for (auto match = element.globalMatch(text); match.hasNext();)
        elements.append(match.next().captured());
    return elements;
}

template <typename Tool>
Tool *toolOnPage(const QGraphicsScene &page, int type)
{
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == type)
            return static_cast<Tool *>(item);
    }
    return nullptr;
}

} // namespace

class tst_VqToolElements final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void protractorAndAxes_saveLoadSave_giveIdenticalElements();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
};

void tst_VqToolElements::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

void tst_VqToolElements::cleanup()
{
    m_env.reset();
}

void tst_VqToolElements::protractorAndAxes_saveLoadSave_giveIdenticalElements()
{
    VqTemporaryDocument document;
    QVERIFY(document.isValid());
    const std::shared_ptr<VqGraphicsScene> page = document.newPage();
    page->addProtractor(QPointF(300, 200));
    page->addAxes(QPointF(-100, 50));
    auto *protractor = toolOnPage<VqGraphicsProtractor>(*page, VqItemType::Protractor);
    protractor->setAngle(30);
    protractor->setMarkerAngle(40);
    toolOnPage<VqGraphicsAxes>(*page, VqItemType::Axes)->setShowNumbers(false);
    QString error;
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), page, 0, &error), qPrintable(error));
    const QStringList first = writtenToolElements(document);

    const std::shared_ptr<VqGraphicsScene> read = VqSvgSubsetAdaptor::loadScene(document.proxy(), 0);
    QVERIFY(read);
    QVERIFY2(VqSvgSubsetAdaptor::persistScene(document.proxy(), read, 0, &error), qPrintable(error));

    QCOMPARE(first.size(), 2);
    QVERIFY(first.first().contains(QStringLiteral("vq:angle=\"30.000000\"")));
    QVERIFY(first.first().contains(QStringLiteral("vq:marker-angle=\"40.000000\"")));
    QVERIFY(first.last().contains(QStringLiteral("numbers=\"0\"")));
    QCOMPARE(writtenToolElements(document), first);
    QVERIFY(read->isToolItem(toolOnPage<VqGraphicsProtractor>(*read, VqItemType::Protractor)));
    QVERIFY(!read->isToolItem(toolOnPage<VqGraphicsAxes>(*read, VqItemType::Axes)));
}

VQ_TEST_CLASS(tst_VqToolElements)
#include "tst_VqToolElements.moc"
