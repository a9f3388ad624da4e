// The on-screen keyboard typing into the web mode's address line while the
// line's completion list is open, on a real X server: the clicks on the keys
// go through the server as the user's do, where the open list takes every
// press, and the keys type through XTest.
#include "support/VqTestRunner.h"
#include "support/VqTestWebEngine.h"
#include "support/VqXServerPointer.h"

#include "app/VqApplication.h"
#include "foundation/VqKeyboardKey.h"
#include "foundation/VqPlatformUtils.h"
#include "keyboard/VqKeyButton.h"
#include "keyboard/VqKeyboardPalette.h"
#include "web/BrowserWindow.h"
#include "web/VqWebController.h"
#include "web/WBHistoryManager.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QScopeGuard>
#include <QString>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

class tst_VqKeyboardOverPopups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        VqTestWebEngine::start();
        VqPlatformUtils::initializePlatform();
    }

    void cleanupTestCase()
    {
        VqPlatformUtils::destroyPlatform();
    }

    void paletteTypesEveryKeyIntoTheAddressLineWhileItsCompletionsShow_data()
    {
        QTest::addColumn<int>("gapBelowLine"); // between the address line and the keyboard
        QTest::newRow("keyboard where the list opens") << 4;
        QTest::newRow("keyboard clear of the list") << 300;
    }

    void paletteTypesEveryKeyIntoTheAddressLineWhileItsCompletionsShow()
    {
        QFETCH(int, gapBelowLine);
        VqWebController webController(nullptr);
        VqApplication::webController = &webController;
        const auto forgetController = qScopeGuard([] { VqApplication::webController = nullptr; });
        // The browser and its tool bar go before the controller's profile.
        auto window = std::make_unique<QWidget>();
        window->setGeometry(50, 50, 900, 700);
        // Only the browser's tool bar shows: its pages are not what is typed into.
        auto *browser = new BrowserWindow(window.get(), VqWebController::widgetProfile());
        browser->hide();
        QToolBar *toolBar = browser->createToolBar(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(toolBar);
        layout->addStretch();
        browser->init();
        // Visits whose addresses all hold an "s": the list opens at the first key.
        for (const char *address : {"http://second.example/", "http://seconds.example/", "http://secret.example/",
                                    "http://scenery.example/", "http://sand.example/"})
            browser->historyManager()->recordVisit(QUrl(QString::fromLatin1(address)));
        auto *addressLine = toolBar->findChild<QLineEdit *>();
        QVERIFY(addressLine);

        auto *palette = new VqKeyboardPalette(window.get());
        palette->move(addressLine->mapTo(window.get(), QPoint(0, addressLine->height() + gapBelowLine)));
        palette->setVisible(true);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        addressLine->clear();
        addressLine->setFocus();
        QTRY_VERIFY(addressLine->hasFocus());
        palette->grab(); // the keys take their places when the palette paints

        const QString word = QStringLiteral("second");
        for (qsizetype typed = 1; typed <= word.size(); ++typed) {
            VqKeyButton *key = keyTyping(palette, word.at(typed - 1));
            QVERIFY(key);
            QVERIFY(VqXServerPointer::clickAt(key->mapToGlobal(key->rect().center())));
            QTRY_COMPARE(addressLine->text(), word.left(typed));
            const QWidget *list = addressLine->completer()->popup();
            QTRY_VERIFY(list->isVisible());
            const QRect paletteOnScreen(palette->mapToGlobal(QPoint(0, 0)), palette->size());
            QVERIFY2(!list->geometry().intersects(paletteOnScreen), "the completion list lies over the keyboard");
        }
        QCOMPARE(addressLine->text(), word);
    }

private:
    /// The palette's character key whose unshifted symbol is character; null when none is.
    static VqKeyButton *keyTyping(const VqKeyboardPalette *palette, QChar character)
    {
        for (int index = 0; index < VqKeyboardPalette::characterKeyCount; ++index) {
            VqKeyButton *key = palette->keyButton(index);
            if (key->key() && key->key()->normalSymbol == character)
                return key;
        }
        return nullptr;
    }
};

VQ_TEST_SCENARIO(tst_VqKeyboardOverPopups)
#include "tst_VqKeyboardOverPopups.moc"
