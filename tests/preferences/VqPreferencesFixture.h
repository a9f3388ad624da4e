#pragma once
#include "support/VqTestMainWindow.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class VqDisplayManager;
class VqDocumentController;
class VqPreferencesController;

/// A preferences controller on a main window, with the display manager and
/// documents controller the application would give it, over fresh settings
/// (the store saved once, so the user file exists). Undoes it all when destroyed.
class VqPreferencesFixture final
{
public:
    /// prepare runs on the fresh store before the controller is built.
    explicit VqPreferencesFixture(const std::function<void()> &prepare = {});
    ~VqPreferencesFixture();
    Q_DISABLE_COPY_MOVE(VqPreferencesFixture)

    VqPreferencesController *controller() const;
    QDialog *dialog() const;
    template<typename T>
    T *control(const QString &name) const
    {
        return m_main->window()->findChild<T *>(name);
    }
    /// Runs show(); whileOpen runs inside the dialog's event loop, which the
    /// close box then ends unless whileOpen closed the dialog already.
    void whileOpen(const std::function<void()> &whileOpen);
    /// The store saved, then the user file's bytes.
    static QByteArray savedUserFile();
    static QStringList storedNames(const QString &key);

private:
    std::unique_ptr<VqTestMainWindow> m_main;
    std::unique_ptr<VqDisplayManager> m_displays;
    std::unique_ptr<VqDocumentController> m_documents;
    VqPreferencesController *m_controller = nullptr; // child of the main window
};
