/*
 * Sets up and takes down what a preferences test needs, in a fixed order. The settings are reset
 * and saved first, then the main window, display manager and document controller are built and
 * published through VqApplication, and the preferences controller comes last. Tests reach the
 * dialog's controls by object name under the main window.
 */
#include "preferences/VqPreferencesFixture.h"

#include "support/VqTestSettings.h"

#include "preferences/VqPreferencesController.h"

#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"

#include "documents/VqDocumentController.h"

#include "foundation/VqSettings.h"

#include <QDialog>
#include <QFile>
#include <QTimer>

VqPreferencesFixture::VqPreferencesFixture(const std::function<void()> &prepare)
{
    VqSettings::destroy();
    // Removed after the store is destroyed, so the next instance() finds no earlier user file.
    QFile::remove(VqTestSettings::userFilePath());
    if (prepare)
        prepare();
    VqSettings::instance()->save();
    m_main = std::make_unique<VqTestMainWindow>();
    m_displays = std::make_unique<VqDisplayManager>();
    m_documents = std::make_unique<VqDocumentController>(m_main->window());
    VqApplication::displayManager = m_displays.get();
    VqApplication::documentController = m_documents.get();
    m_controller = new VqPreferencesController(m_main->window());
}

VqPreferencesFixture::~VqPreferencesFixture()
{
    // Deleted by hand while the objects it was built among still exist; leaving it to its parent
    // window would come after they are gone.
    delete m_controller;
    VqApplication::displayManager = nullptr;
    VqApplication::documentController = nullptr;
}

VqPreferencesController *VqPreferencesFixture::controller() const
{
    return m_controller;
}

QDialog *VqPreferencesFixture::dialog() const
{
    return control<QDialog>(QStringLiteral("preferencesDialog"));
}

void VqPreferencesFixture::whileOpen(const std::function<void()> &whileOpen)
{
    // Queued before show(), so it fires once the dialog's event loop runs.
    QTimer::singleShot(0, m_controller, [this, whileOpen] {
        whileOpen();
        if (dialog()->isVisible())
            dialog()->close();
    });
    m_controller->show();
}

QByteArray VqPreferencesFixture::savedUserFile()
{
    VqSettings::instance()->save();
    QFile file(VqTestSettings::userFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList VqPreferencesFixture::storedNames(const QString &key)
{
    return VqSettings::instance()->value(key).toStringList();
}
