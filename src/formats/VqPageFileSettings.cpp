#include "formats/VqPageFileSettings.h"

#include "document/VqDocumentProxy.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"

#include "app/VqDisplayManager.h"

#include <QCoreApplication>
#include <QThread>

VqPageFileSettings VqPageFileSettings::forDocument(VqDocumentProxy &document)
{
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (document.pageDpi() == 0)
        document.setPageDpi(static_cast<int>(VqDisplayManager::controlScreenLogicalDpi()));
    VqPageFileSettings settings;
    settings.viewBoxMargin = VqSettings::instance()->svgViewBoxMargin->get().toInt();
    settings.pageDpi = document.pageDpi();
    return settings;
}

