// The tool-bar button group: one current button, the user's choice signalled, the caption on demand.
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"

#include "gui/VqToolbarButtonGroup.h"

#include <QAction>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

class tst_VqToolbarButtonGroup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void setCurrentIndex_data();
    void setCurrentIndex();
    void clickActivatesTheButtonsIndex();
    void displayText_data();
    void displayText();

private:
    std::unique_ptr<QToolBar> m_toolBar;
    QList<QAction *> m_actions;
    VqToolbarButtonGroup *m_group = nullptr; // child of the tool bar
};

void tst_VqToolbarButtonGroup::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_toolBar = std::make_unique<QToolBar>();
    m_actions.clear();
    for (const char *name : {"small", "medium", "large"})
        m_actions.append(new QAction(QString::fromLatin1(name), m_toolBar.get()));
    m_group = new VqToolbarButtonGroup(m_toolBar.get(), m_actions, QStringLiteral("Width"));
    m_toolBar->addWidget(m_group);
    m_toolBar->show();
}

void tst_VqToolbarButtonGroup::cleanup()
{
    m_toolBar.reset();
}

void tst_VqToolbarButtonGroup::setCurrentIndex_data()
{
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<bool>>("checked");

    QTest::newRow("first") << QList<int>{0} << 0 << QList<bool>{true, false, false};
    QTest::newRow("another unchecks the first") << QList<int>{0, 2} << 2 << QList<bool>{false, false, true};
    QTest::newRow("out of range changes nothing") << QList<int>{1, 3} << 1 << QList<bool>{false, true, false};
    QTest::newRow("negative changes nothing") << QList<int>{-1} << -1 << QList<bool>{false, false, false};
}

void tst_VqToolbarButtonGroup::setCurrentIndex()
{
    QFETCH(QList<int>, indexes);
    QFETCH(int, current);
    QFETCH(QList<bool>, checked);
    QSignalSpy activations(m_group, &VqToolbarButtonGroup::activated);

    for (int index : std::as_const(indexes))
        m_group->setCurrentIndex(index);

    QCOMPARE(m_group->currentIndex(), current);
    for (int i = 0; i < m_actions.size(); ++i)
        QCOMPARE(m_actions.at(i)->isChecked(), checked.at(i));
    QCOMPARE(activations.size(), 0);
}

void tst_VqToolbarButtonGroup::clickActivatesTheButtonsIndex()
{
    QSignalSpy activations(m_group, &VqToolbarButtonGroup::activated);
    const QList<QToolButton *> buttons = m_group->findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 3);

    QTest::mouseClick(buttons.at(1), Qt::LeftButton);

    QCOMPARE(activations.size(), 1);
    QCOMPARE(activations.first().first().toInt(), 1);
    QCOMPARE(m_group->currentIndex(), 1);
    QVERIFY(m_actions.at(1)->isChecked());
}

void tst_VqToolbarButtonGroup::displayText_data()
{
    QTest::addColumn<QVariant>("show");
    QTest::addColumn<bool>("captionShown");

    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
    QTest::newRow("text of a settings file") << QVariant(QStringLiteral("false")) << false;
}

void tst_VqToolbarButtonGroup::displayText()
{
    QFETCH(QVariant, show);
    QFETCH(bool, captionShown);
    m_group->setLabel(QStringLiteral("Color"));

    m_group->displayText(show);

    const auto *caption = m_group->findChild<QLabel *>();
    QVERIFY(caption);
    QCOMPARE(caption->text(), QStringLiteral("Color"));
    QCOMPARE(caption->isVisible(), captionShown);
}

VQ_TEST_CLASS(tst_VqToolbarButtonGroup)
#include "tst_VqToolbarButtonGroup.moc"
